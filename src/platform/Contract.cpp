/*
 * Ends the program with a readable report when a contract is broken: the mistake, the place, the
 * failed condition and the callers go to stderr before the abort. TypeName supplies class names
 * for such messages.
 */
#include "platform/Contract.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <cxxabi.h>
#include <unistd.h>
#if !defined(__EMSCRIPTEN__)
#include <execinfo.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace bc::contract {

namespace {

/// The path from the source tree's "src/" on, so that messages read the same on every machine.
std::string_view ShortPath(std::string_view file) {
  // The last match counts: "/work/src/lib/src/platform/Engine.cpp" becomes
  // "src/platform/Engine.cpp". A path without "/src/" is kept whole.
  const std::size_t src = file.rfind("/src/");
  return src == std::string_view::npos ? file : file.substr(src + 1);
}

void PrintCallers() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_print_stack_trace();
#elif defined(__EMSCRIPTEN__)
  std::fputs("  (the browser's console shows the callers)\n", stderr);  // no backtrace() in WebAssembly
#else
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
#endif
}

}  // namespace

void Broken(std::string_view condition, std::string_view mistake, Place where) {
  const std::string_view file = ShortPath(where.file);
  // A string_view need not end in a null character, so each is printed with its length.
  std::fprintf(stderr, "contract broken: %.*s\n  at %.*s:%u, in %s\n  (the check: %.*s)\n  called from:\n",
               static_cast<int>(mistake.size()), mistake.data(), static_cast<int>(file.size()), file.data(),
               where.line, where.function, static_cast<int>(condition.size()),
               condition.data());
  PrintCallers();
  std::fflush(stderr);
  std::abort();
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter. If it fails, the
  // mangled name is returned.
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                  std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

}  // namespace bc::contract
