// Texts between the page and the engine as JavaScript typed arrays: a box's
// text as its UTF-16 units (a Uint16Array), a file as its bytes (a
// Uint8Array). embind's own string conversions would not do: its UTF-16
// decoder replaces an unpaired surrogate, and a std::string comes back decoded
// as UTF-8. Typed arrays carry every unit and every byte as it is.
#pragma once

#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlock::web {

// Whether `text` is a Uint16Array (a box's text) rather than a Uint8Array.
inline bool IsUnits(const emscripten::val& text) {
  return text.instanceof (emscripten::val::global("Uint16Array"));
}

// A copy of a typed array's elements, made by the typed array's own set().
template <typename CharT, typename ElementT>
std::basic_string<CharT> CopyIn(const emscripten::val& array) {
  const auto size = array["length"].as<std::size_t>();
  std::basic_string<CharT> text(size, CharT{});
  emscripten::val(emscripten::typed_memory_view(size, reinterpret_cast<ElementT*>(text.data())))
      .call<void>("set", array);
  return text;
}

inline std::u16string UnitsIn(const emscripten::val& array) {
  return CopyIn<char16_t, std::uint16_t>(array);
}
inline std::string BytesIn(const emscripten::val& array) {
  return CopyIn<char, std::uint8_t>(array);
}

// New typed arrays holding copies of the text: a Uint16Array of units, a
// Uint8Array of bytes.
inline emscripten::val TextOut(std::u16string_view units) {
  return emscripten::val::global("Uint16Array")
      .new_(emscripten::typed_memory_view(units.size(),
                                          reinterpret_cast<const std::uint16_t*>(units.data())));
}
inline emscripten::val TextOut(std::string_view bytes) {
  return emscripten::val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(),
                                          reinterpret_cast<const std::uint8_t*>(bytes.data())));
}

// `size` units of the module's memory from `units` on, as a typed array of
// the kind that holds them (a Uint16Array of units, a Uint8Array of bytes),
// which copies in and out with its set(). It lasts until the memory next
// grows.
inline emscripten::val MemoryView(char16_t* units, std::size_t size) {
  return emscripten::val(
      emscripten::typed_memory_view(size, reinterpret_cast<std::uint16_t*>(units)));
}
inline emscripten::val MemoryView(char* bytes, std::size_t size) {
  return emscripten::val(
      emscripten::typed_memory_view(size, reinterpret_cast<std::uint8_t*>(bytes)));
}

// The cleaned key of a key box (ASCII letters in lower case) as bytes, the
// form the analysis library takes.
std::string CleanedKeyBytes(std::u16string_view key);

// A text as the analysis library reads it, which takes bytes: a file's bytes
// as they are, a box's units with each ASCII letter kept and every other unit
// written as a NUL byte. Only ASCII letters count in any pass, trace or
// statistic, and every other unit counts as one non-letter byte, so the
// letters, their order and their count are those of the box.
std::string LetterBytes(const emscripten::val& text);
// The same for a text in the module, appended to `bytes`.
void AppendLetterBytes(std::string& bytes, std::string_view text);
void AppendLetterBytes(std::string& bytes, std::u16string_view text);

}  // namespace tavlock::web
