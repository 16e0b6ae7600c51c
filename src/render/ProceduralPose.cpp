/*
 * Turns an animator's state name and the seconds spent in it into one matrix that moves a whole
 * rigid model. For lowercases the name, tries the hand slides first, then looks for words in a
 * fixed order and hands the time to the matching helper. Nothing is kept between calls, so the
 * same name and time give the same pose.
 */
#include "render/ProceduralPose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace bc {

namespace {

constexpr float kTwoPi = 6.28318531f;

bool Mentions(const std::string& lowerState, std::string_view word) {
  return lowerState.find(word) != std::string::npos;
}

// The bob peaks 3.2 times a second, since fabs folds each sine wave into two rises, so four bobs
// fit one 1.25 s sway.
Mat4 Walk(float t) {
  const float bob = 0.08f * std::fabs(std::sin(kTwoPi * 1.6f * t));
  const float sway = 6.0f * std::sin(kTwoPi * 0.8f * t);
  return glm::rotate(glm::translate(Mat4(1.0f), Vec3(0.0f, bob, 0.0f)), sway * kDeg2Rad, kForward);
}

/// The attack clips differ in tempo so that a row of attackers does not swing in step.
Mat4 Attack(float t, const std::string& lowerState) {
  const float tempo = Mentions(lowerState, "2") ? 1.9f : Mentions(lowerState, "3") ? 1.2f : 1.5f;
  // Clamping drops the sine's negative half: at tempo 1.5 the model swings for a third of a
  // second, then stands upright for a third.
  const float swing = 28.0f * std::max(0.0f, std::sin(kTwoPi * tempo * t));
  return glm::rotate(Mat4(1.0f), swing * kDeg2Rad, kRight);
}

Mat4 Fall(float t) {
  // Held at 1 after 0.4 s, so the body stays down; at 0.2 s it is tipped 45 degrees.
  const float tipped = std::min(1.0f, t / 0.4f);
  return glm::rotate(Mat4(1.0f), -90.0f * tipped * kDeg2Rad, kRight);
}

Mat4 Scale(float factorY, float factorXz) { return glm::scale(Mat4(1.0f), Vec3(factorXz, factorY, factorXz)); }

Mat4 Slide(float t, Vec3 direction) {
  // Starts at 0, so entering the state causes no jump; reaches 0.6 at 0.625 s and is back at 1.25
  // s.
  const float reach = 0.6f * (0.5f - 0.5f * std::cos(kTwoPi * 0.8f * t));
  return glm::translate(Mat4(1.0f), direction * reach);
}

std::string Lower(std::string_view state) {
  std::string s(state);
  // Taken as unsigned char because tolower is undefined for negative values other than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

std::optional<Vec3> ProceduralPose::HandSlideDirection(std::string_view state) {
  const std::string s = Lower(state);
  if (Mentions(s, "hand_up")) return kForward;
  if (Mentions(s, "hand_down")) return -kForward;
  if (Mentions(s, "hand_left")) return -kRight;
  if (Mentions(s, "hand_right")) return kRight;
  return std::nullopt;
}

Mat4 ProceduralPose::For(std::string_view state, double secondsInState) {
  const std::string s = Lower(state);
  const auto t = static_cast<float>(secondsInState);
  if (const auto slide = HandSlideDirection(s)) return Slide(t, *slide);
  // The first match wins, so a name holding both "dead" and "walk" falls.
  if (Mentions(s, "dead") || Mentions(s, "die") || Mentions(s, "fall")) return Fall(t);
  if (Mentions(s, "attack")) return Attack(t, s);
  if (Mentions(s, "walk") || Mentions(s, "run")) return Walk(t);
  if (Mentions(s, "idle")) return Scale(1.0f + 0.025f * std::sin(kTwoPi * 0.5f * t), 1.0f);
  if (Mentions(s, "lit") || Mentions(s, "glow")) {
    const float pulse = 1.0f + 0.12f * std::sin(kTwoPi * 1.2f * t);
    return Scale(pulse, pulse);
  }
  return Mat4(1.0f);
}

}  // namespace bc
