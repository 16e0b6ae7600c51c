#include "platform/JsonKeys.h"

#include <map>

#include <nlohmann/json.hpp>

#include "platform/Wording.h"

namespace bc {

std::string TextPlace::Text() const { return "line " + std::to_string(line) + ", column " + std::to_string(column); }

std::string RepeatedKeyProblem(const RepeatedKey& r) {
  return "\"" + ValidUtf8(Clipped(r.key)) + "\" is given twice in one object (first at " + r.first.Text() +
         "); the last would win unseen";
}

namespace {

/// Walks a text that is known to be JSON (with comments), keeping the line and column.
class KeyScanner {
 public:
  explicit KeyScanner(std::string_view text) : text_(text) {}

  std::vector<RepeatedKey> Run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"') {
        String();
      } else if (c == '/' && at_ + 1 < text_.size() && (text_[at_ + 1] == '/' || text_[at_ + 1] == '*')) {
        MoveTo(CommentEnd(at_));
      } else {
        if (c == '{') open_.emplace_back(true);
        else if (c == '[') open_.emplace_back(false);
        else if ((c == '}' || c == ']') && !open_.empty()) open_.pop_back();
        MoveTo(at_ + 1);
      }
    }
    return std::move(found_);
  }

 private:
  /// An object's keys so far (arrays have none).
  struct Open {
    explicit Open(bool object) : isObject(object) {}
    bool isObject;
    std::map<std::string, TextPlace, std::less<>> keys;
  };

  /// Past the end of the string that starts at `from`.
  std::size_t StringEnd(std::size_t from) const {
    std::size_t i = from + 1;
    while (i < text_.size() && text_[i] != '"') i += text_[i] == '\\' ? 2 : 1;
    return std::min(i + 1, text_.size());
  }

  /// Past the end of the comment that starts at `from`.
  std::size_t CommentEnd(std::size_t from) const {
    if (text_[from + 1] == '/') {
      const std::size_t end = text_.find('\n', from);
      return end == std::string_view::npos ? text_.size() : end;
    }
    const std::size_t end = text_.find("*/", from + 2);
    return end == std::string_view::npos ? text_.size() : end + 2;
  }

  /// A string followed by a colon is a key of the innermost object.
  bool FollowedByColon(std::size_t i) const {
    while (i < text_.size()) {
      const char c = text_[i];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++i;
      } else if (c == '/' && i + 1 < text_.size() && (text_[i + 1] == '/' || text_[i + 1] == '*')) {
        i = CommentEnd(i);
      } else {
        return c == ':';
      }
    }
    return false;
  }

  void String() {
    const std::size_t end = StringEnd(at_);
    const TextPlace place = here_;
    const std::string_view token = text_.substr(at_, end - at_);
    if (!open_.empty() && open_.back().isObject && FollowedByColon(end)) Key(token, place);
    MoveTo(end);
  }

  void Key(std::string_view token, const TextPlace& place) {
    // Escapes spell the same key in other letters ("\u0077idth" is "width").
    std::string key(token.substr(1, token.size() >= 2 ? token.size() - 2 : 0));
    if (key.find('\\') != std::string::npos) {
      const nlohmann::json decoded = nlohmann::json::parse(token, nullptr, false);
      if (decoded.is_string()) key = decoded.get<std::string>();
    }
    auto& keys = open_.back().keys;
    if (const auto it = keys.find(key); it != keys.end()) found_.push_back({key, it->second, place});
    else keys.emplace(std::move(key), place);
  }

  void MoveTo(std::size_t to) {
    for (; at_ < to; ++at_) {
      if (text_[at_] == '\n') {
        ++here_.line;
        here_.column = 1;
      } else {
        ++here_.column;
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  TextPlace here_;
  std::vector<Open> open_;
  std::vector<RepeatedKey> found_;
};

}  // namespace

std::vector<RepeatedKey> RepeatedKeys(std::string_view text) { return KeyScanner(text).Run(); }

}  // namespace bc
