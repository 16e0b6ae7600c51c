// A level file's text read as JSON: its size and nesting checked first, and a broken token found by line and column.
#include "platform/LevelLoaderParts.h"

#include "platform/JsonKeys.h"
#include "platform/Wording.h"

namespace bc::level_loader_parts {

namespace {

/// Line and column (from 1) of a byte offset, for messages a person can find in an editor.
std::string LineColumn(std::string_view text, std::size_t offset) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') { ++line; col = 1; } else { ++col; }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

/// At a string or a comment that starts at `i`: the index of its last byte (past the end for a
/// string left open, npos for a comment that runs to the end). Anywhere else: `i` itself.
std::size_t SkipStringOrComment(std::string_view text, std::size_t i) {
  const char c = text[i];
  const char next = i + 1 < text.size() ? text[i + 1] : '\0';
  if (c == '"') {
    for (++i; i < text.size() && text[i] != '"'; ++i)
      if (text[i] == '\\') ++i;
    return i;
  }
  if (c == '/' && next == '/') return text.find('\n', i);
  if (c == '/' && next == '*') {
    const std::size_t end = text.find("*/", i + 2);
    return end == std::string_view::npos ? end : end + 1;
  }
  return i;
}

/// Where arrays and objects first nest deeper than `limit`, or npos. A flat scan of the bytes
/// (strings and comments skipped), so that no recursive code ever sees a file nested too deep.
std::size_t TooDeepAt(std::string_view text, int limit) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t skipped = SkipStringOrComment(text, i);
    if (skipped == std::string_view::npos) break;
    if (skipped != i) {
      i = skipped;
    } else if (text[i] == '[' || text[i] == '{') {
      if (++depth > limit) return i;
    } else if (text[i] == ']' || text[i] == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

/// Where `token` first stands outside strings and comments, or npos.
std::size_t FindToken(std::string_view text, std::string_view token) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t skipped = SkipStringOrComment(text, i);
    if (skipped == std::string_view::npos) break;
    if (skipped != i) {
      i = skipped;
    } else if (text.compare(i, token.size(), token) == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool Parser::ParseJson(std::string_view text, const std::string& file, json& out) {
  if (text.size() > LevelLimits::kMaxFileBytes) {
    Error(file, "/", "the file holds " + std::to_string(text.size()) + " bytes; a level file may hold at most " +
                         std::to_string(LevelLimits::kMaxFileBytes));
    return false;
  }
  if (const std::size_t deep = TooDeepAt(text, LevelLimits::kMaxNesting); deep != std::string_view::npos) {
    Error(file, LineColumn(text, deep),
          "lists and objects nest deeper than " + std::to_string(LevelLimits::kMaxNesting) + " levels");
    return false;
  }
  try {
    out = json::parse(text.begin(), text.end(), nullptr, true, true);
    for (const RepeatedKey& r : RepeatedKeys(text)) Error(file, r.again.Text(), RepeatedKeyProblem(r));
    return true;
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
    Error(file, LineColumn(text, e.byte > 0 ? e.byte - 1 : 0), "not valid JSON: " + ValidUtf8(Clipped(what, 200)));
    return false;
  } catch (const json::exception& e) {
    // Such as a number too large for a double: the message quotes the token, which finds it.
    const std::string what = e.what();
    std::size_t at = std::string_view::npos;
    if (const auto open = what.find('\''), close = what.rfind('\''); open != std::string::npos && close > open + 1)
      at = FindToken(text, what.substr(open + 1, close - open - 1));
    Error(file, at == std::string_view::npos ? "/" : LineColumn(text, at), "not valid JSON: " + Clipped(what, 200));
    return false;
  }
}

}  // namespace bc::level_loader_parts
