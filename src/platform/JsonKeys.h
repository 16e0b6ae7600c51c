#pragma once
// Keys given twice in one JSON object. The JSON library keeps the last of them and says nothing,
// so `"width": 6, "width": 5` would quietly play a board of 5; every reader of the program's
// JSON files (levels, template libraries, the scene list, replays) refuses such a file instead.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bc {

/// A place in a text, counted from 1 as an editor shows it.
struct TextPlace {
  std::size_t line = 1;
  std::size_t column = 1;
  /// "line 3, column 7"
  std::string Text() const;
};

/// One key given a second (or later) time in the same object.
struct RepeatedKey {
  std::string key;   ///< the key as JSON decodes it
  TextPlace first;   ///< where the object first gave it
  TextPlace again;   ///< where it is given again
};

/// Every repeated key of `text`, in the order they stand. The text must be JSON that parses
/// (comments allowed): call this after the JSON library has read it.
std::vector<RepeatedKey> RepeatedKeys(std::string_view text);

/// "\"width\" is given twice in one object (first at line 3, column 7); the last would win unseen"
std::string RepeatedKeyProblem(const RepeatedKey& repeated);

}  // namespace bc
