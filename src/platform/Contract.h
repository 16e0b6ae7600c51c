#pragma once
// Contracts between the engine and the code that calls it. BC_EXPECT(condition, mistake) stops
// the program when a caller breaks one, saying what the caller did wrong, where the check sits
// and how the program got there. Checked in debug and sanitizer builds (BARRICADE_CONTRACTS);
// release builds leave the checks out, so their speed and their traces are those of the code alone.
//
// `mistake` is evaluated only when the check fails: it may build a text (std::string) that names
// the object or class involved.
#include <string>
#include <string_view>
#include <typeinfo>

namespace bc::contract {

/// Where a check sits in the source.
struct Place {
  const char* file;
  unsigned line;
  const char* function;
};

/// Reports a broken contract and aborts.
[[noreturn]] void Broken(std::string_view condition, std::string_view mistake, Place where);

/// A class's name as written in the code ("bc::Dot"), for messages.
std::string TypeName(const std::type_info& type);

}  // namespace bc::contract

#if defined(BARRICADE_CONTRACTS) && BARRICADE_CONTRACTS
#define BC_CONTRACTS_ON 1
#define BC_EXPECT(condition, mistake) \
  ((condition) ? void(0)   \
               : ::bc::contract::Broken(#condition, (mistake), {__FILE__, __LINE__, __PRETTY_FUNCTION__}))
#else
#define BC_CONTRACTS_ON 0
// Never run, but still compiled, so that a check cannot rot and its names count as used.
#define BC_EXPECT(condition, mistake) (false ? ((void)(condition), (void)(mistake)) : void(0))
#endif
