// The template libraries a level includes, read only from the level's own folder or the levels folder.
#include "platform/LevelLoaderParts.h"

#include <algorithm>

#include "platform/Wording.h"

namespace bc::level_loader_parts {

namespace {

/// `path` made absolute and normal, without a trailing separator, for comparing folders.
fs::path Absolute(const fs::path& path) {
  std::error_code ec;
  // An empty path means the current folder. "." and ".." are folded in the text, so
  // "/w/levels/../x" compares as "/w/x".
  fs::path p = fs::absolute(path.empty() ? fs::path(".") : path, ec).lexically_normal();
  if (ec) p = path.lexically_normal();
  // "levels/" ends in an empty element, which would match no file's path in Within; dropping it
  // leaves "levels".
  if (p.filename().empty() && p.has_parent_path()) p = p.parent_path();
  return p;
}

/// `path` is `folder` or lies below it (both as Absolute gives them).
bool Within(const fs::path& path, const fs::path& folder) {
  // Compared element by element, not as text: "/w/levels2/a" is not within "/w/levels", though it
  // starts with the same letters.
  return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

}  // namespace

std::string Parser::Canonical(const std::string& file) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(file), ec);
  // If the path cannot be resolved, its own text serves as the key in visiting_.
  return ec ? file : p.string();
}

void Parser::ParseIncludes(const json& doc, const std::string& file) {
  if (!doc.contains("include")) return;
  const json& inc = doc["include"];
  if (!inc.is_array()) return Error(file, "/include", "expected a list of template files, got " + Shown(inc));
  for (std::size_t i = 0; i < inc.size(); ++i) {
    const std::string where = "/include[" + std::to_string(i) + "]";
    if (!inc[i].is_string()) {
      Error(file, where, "expected a file name, got " + Shown(inc[i]));
      continue;
    }
    const std::string& named = inc[i].get_ref<const std::string&>();
    // A name is relative to the file that includes it: "../lib/b.json" in "levels/a.json" is
    // "lib/b.json".
    const std::string path = (fs::path(file).parent_path() / named).lexically_normal().string();
    if (const std::string outside = Outside(named, path); !outside.empty()) {
      Error(file, where, outside);
      continue;
    }
    const std::string canon = Canonical(path);
    if (visiting_.count(canon)) continue;  // already read, or an include cycle
    // Marked before it is read, so a library that leads back to itself ends the recursion. A file
    // that then fails to read stays marked and is reported once, however many files include it.
    visiting_.insert(canon);
    std::string text;
    if (!ReadTextFile(path, text)) {
      Error(file, where, "cannot read the template file: " + UnreadableFile(path));
      continue;
    }
    json lib;
    if (!ParseJson(text, path, lib)) continue;
    if (!lib.is_object()) {
      Error(path, "/", "expected a template library: an object with \"templates\"");
      continue;
    }
    // An unknown key is reported, but the library's known keys are still read.
    for (auto& [key, value] : lib.items())
      if (key != "include" && key != "templates")
        Error(path, "/" + Clipped(key), "unknown key" + DidYouMean(key, Names({"include", "templates"})) +
                                            "; a template library has \"include\" and \"templates\"");
    // Depth first: the libraries this one includes are read before its own templates.
    ParseIncludes(lib, path);
    ParseTemplates(lib, path);
  }
}

std::string Parser::Outside(const std::string& named, const std::string& path) const {
  const std::string shown = "\"" + ValidUtf8(Clipped(named)) + "\"";
  const std::string own = "the level's own folder (" + ValidUtf8(FolderText(levelFolder_)) + ")";
  const std::string levels = levelsDir_.empty() ? "" : "the levels folder (" + ValidUtf8(levelsDir_) + ")";
  // Tested first, because joining an absolute path to a folder drops the folder. It is refused
  // even if it points into a permitted one.
  if (fs::path(named).is_absolute())
    return shown + " is an absolute path; a level names its files relative to itself, in " + own +
           (levels.empty() ? "" : " or " + levels);
  const fs::path target = Absolute(path);
  // An empty levelsDir_ means there is no such folder and must be skipped, since Absolute would
  // turn it into the current folder. An empty levelFolder_ does mean the current folder, and
  // FolderText shows it as ".".
  if (Within(target, Absolute(levelFolder_)) || (!levelsDir_.empty() && Within(target, Absolute(levelsDir_))))
    return {};
  return shown + " leads out of " + own + (levels.empty() ? "" : " and " + levels) + "; a level may read files only there";
}

std::string Parser::FolderText(const fs::path& folder) { return folder.empty() ? "." : folder.string(); }

}  // namespace bc::level_loader_parts
