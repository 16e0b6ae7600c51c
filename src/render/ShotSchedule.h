#pragma once

namespace bc {

/// When the window takes its screenshots: every `every` seconds of game time (at every, 2 ×
/// every, ...), one shot for each moment however long the frame that reaches it.
class ShotSchedule {
 public:
  explicit ShotSchedule(double every) : every_(every), next_(every) {}

  /// A shot is due at this game time.
  bool Due(double now) const { return every_ > 0.0 && now >= next_ - 1e-9; }
  /// The due shot has been taken; the next falls on the next multiple after `now`, so a long
  /// frame does not make a burst of shots.
  void Taken(double now);
  int Count() const { return taken_; }

 private:
  double every_;
  double next_;
  int taken_ = 0;
};

}  // namespace bc
