/*
 * Moves the due time along the multiples: with every_ 2 and now 7, next_ goes from 2 to 8. Call
 * only after Due has returned true, which rules out an every_ of zero, with which the loop would
 * not end.
 */
#include "render/ShotSchedule.h"

namespace bc {

void ShotSchedule::Taken(double now) {
  ++taken_;
  while (next_ <= now + 1e-9) next_ += every_;
}

}  // namespace bc
