#ifndef BITSPLIT_DETAIL_KERNELS_HPP
#define BITSPLIT_DETAIL_KERNELS_HPP

// Where a conversion's code is chosen. A format the compiler knows takes
// straight-line code; any other one of the out-of-line kernels, one for each
// family of bases, magnitude and way of writing or reading, all called the
// same way, from tables. A function form picks its kernel on each call; a
// prepared format picks it once. Either way a call is one out-of-line call.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "bitsplit/detail/compiler.hpp"
#include "bitsplit/detail/convert.hpp"
#include "bitsplit/detail/gather.hpp"
#include "bitsplit/detail/grouped.hpp"
#include "bitsplit/detail/known.hpp"
#include "bitsplit/detail/portable.hpp"
#include "bitsplit/detail/read.hpp"
#include "bitsplit/detail/read_words.hpp"
#include "bitsplit/detail/reciprocal.hpp"
#include "bitsplit/detail/words.hpp"

namespace bitsplit::detail {

// A usable format in the kernels' terms: 20 bytes.
struct Layout {
  std::uint32_t count = 0;  // Digits.
  std::uint32_t size = 0;   // Characters: the digits and the separators.
  std::uint32_t group = 0;  // 0: no separators.
  std::uint8_t base = 10;
  std::uint8_t letter_gap = lower_letter_gap;
  char separator = '_';
  std::uint8_t kernel = 0;        // A function form's: the family's place in its tables.
  std::uint8_t read_kernel = 0;   // A prepared format's: its place in prepared_read_kernels,
  std::uint8_t write_kernel = 0;  // and in prepared_write_kernels.
};

// The families with word kernels of their own, and any other base; then
// places that differ from their family's only in writing without groups,
// where a count of a run or more takes the kernel that makes runs.
enum : std::uint8_t {
  binary_family,
  octal_family,
  decimal_family,
  hex_family,
  any_base_family,
  binary_runs,
  decimal_runs,
  hex_runs,
};
inline constexpr std::size_t family_count = 5;
inline constexpr std::size_t kernel_count = 8;

inline constexpr auto families_of_bases = [] {
  std::array<std::uint8_t, max_base + 1> families{};
  families.fill(any_base_family);
  families[2] = binary_family;
  families[8] = octal_family;
  families[10] = decimal_family;
  families[16] = hex_family;
  return families;
}();

// `base` is in 2..36.
BITSPLIT_ALWAYS_INLINE constexpr std::uint8_t family_of(std::uint32_t base) noexcept {
  return families_of_bases[base];
}

// The place of the kernels for writing `count` digits in `base` without
// groups, for a prepared format, which chooses once: on x86-64, that of its
// family's runs where a run fits in the count, so that a shorter count,
// which callers convert most, takes a kernel with no code for runs (which
// slowed it by a tenth). The function forms keep to the family's: choosing
// on every call slowed their short counts by a tenth too.
struct WriteChoice {
  std::uint8_t kernel = 0;
  std::uint8_t run_kernel = 0;
  std::uint16_t run_digits = 0;
};

inline constexpr auto write_choices = [] {
  std::array<WriteChoice, max_base + 1> choices{};
  for (std::uint32_t base = 0; base <= max_base; ++base) {
    const std::uint8_t family = families_of_bases[base];
    choices[base] = {family, family, 0};
  }
#ifdef BITSPLIT_HAS_VECTOR_WORDS
  choices[2] = {binary_family, binary_runs, 8 * BinaryVectorDigits::run_words};
  choices[10] = {decimal_family, decimal_runs, 8 * DecimalVectorDigits::run_words};
  choices[16] = {hex_family, hex_runs, 8 * HexVectorDigits::run_words};
#endif
  return choices;
}();

// `base` is in 2..36.
BITSPLIT_ALWAYS_INLINE constexpr std::uint8_t plain_writing_kernel(std::uint32_t base,
                                                                   std::uint32_t count) noexcept {
  const WriteChoice choice = write_choices[base];
  return count >= choice.run_digits ? choice.run_kernel : choice.kernel;
}

#ifdef BITSPLIT_HAS_VECTOR_WORDS
// A word family's steps, and the runs of words of its twin in SSE2
// registers: with a count known only at run time, a lone word is made
// faster in a general register, and whole runs faster in the vector ones.
template <typename Words, typename Runs>
struct WordsAndRuns : Words {
  static constexpr std::uint32_t run_words = Runs::run_words;
  Runs runs;

  template <typename Magnitude>
  [[nodiscard]] BITSPLIT_ALWAYS_INLINE DigitRun<Magnitude, run_words> run_step(
      Magnitude rest) const noexcept {
    return runs.run_step(rest);
  }
};
#endif

#ifdef BITSPLIT_HAS_VECTOR_WORDS
using RunTimeBinaryDigits = WordsAndRuns<BinaryDigits, BinaryVectorDigits>;
using RunTimeDecimalDigits = WordsAndRuns<DecimalDigits, DecimalVectorDigits>;
using RunTimeHexDigits = WordsAndRuns<HexDigits, HexVectorDigits>;
BITSPLIT_ALWAYS_INLINE constexpr RunTimeHexDigits run_time_hex_digits(
    std::uint64_t letter_gap) noexcept {
  return {{letter_gap}, {letter_gap}};
}
#else
using RunTimeBinaryDigits = BinaryDigits;
using RunTimeDecimalDigits = DecimalDigits;
using RunTimeHexDigits = HexDigits;
BITSPLIT_ALWAYS_INLINE constexpr RunTimeHexDigits run_time_hex_digits(
    std::uint64_t letter_gap) noexcept {
  return {letter_gap};
}
#endif

template <std::uint8_t kernel>
BITSPLIT_ALWAYS_INLINE inline auto writing_family(const Layout& layout) noexcept {
  if constexpr (kernel == binary_family) {
    return BinaryDigits{};
  } else if constexpr (kernel == octal_family) {
    return OctalDigits{};
  } else if constexpr (kernel == decimal_family) {
    return DecimalDigits{};
  } else if constexpr (kernel == hex_family) {
    return HexDigits{layout.letter_gap};
  } else if constexpr (kernel == binary_runs) {
    return RunTimeBinaryDigits{};
  } else if constexpr (kernel == decimal_runs) {
    return RunTimeDecimalDigits{};
  } else if constexpr (kernel == hex_runs) {
    return run_time_hex_digits(layout.letter_gap);
  } else {
    return AnyBaseDigits{reciprocals[layout.base], layout.letter_gap};
  }
}

template <std::uint8_t family>
BITSPLIT_ALWAYS_INLINE inline auto reading_family(const Layout& layout) noexcept {
  static_assert(family < family_count);
  if constexpr (family == binary_family) {
    return BinaryChars{};
  } else if constexpr (family == octal_family) {
    return OctalChars{};
  } else if constexpr (family == decimal_family) {
    return DecimalChars{};
  } else if constexpr (family == hex_family) {
    return HexChars{};
  } else {
    return RunTimeAnyBaseChars{layout.base, eighth_power(layout.base)};
  }
}

template <std::uint8_t kernel, typename Magnitude, typename Ending>
BITSPLIT_NOINLINE char* write_plain(const Layout& layout, Magnitude value, char* buffer) noexcept {
  if constexpr (kernel == any_base_family && sizeof(Magnitude) == 4) {
    return convert_here<false>(AnyBaseWordDigits{reciprocals[layout.base], layout.letter_gap},
                               value, buffer, layout.count, Ending{});
  } else {
    return convert_here<false>(writing_family<kernel>(layout), value, buffer, layout.count,
                               Ending{});
  }
}

template <std::uint8_t family, typename Magnitude, typename Ending>
BITSPLIT_NOINLINE char* write_grouped(const Layout& layout, Magnitude value,
                                      char* buffer) noexcept {
  return write_grouped_in_words<false>(writing_family<family>(layout), value, buffer, layout.count,
                                       layout.group, layout.separator)
             ? Ending::ended(buffer, layout.size)
             : nullptr;
}

// Texts without groups, the most common, take kernels of their own that
// carry no code for groups.
template <std::uint8_t family, typename Magnitude>
BITSPLIT_NOINLINE ReadOutcome<Magnitude> read_plain(const Layout& layout, const char* text,
                                                    std::size_t size, Magnitude largest) noexcept {
  return read_here<false>(reading_family<family>(layout), text, size, layout.count, 0, '_',
                          largest);
}

template <std::uint8_t family, typename Magnitude>
BITSPLIT_NOINLINE ReadOutcome<Magnitude> read_grouped(const Layout& layout, const char* text,
                                                      std::size_t size,
                                                      Magnitude largest) noexcept {
  return read_gathered(reading_family<family>(layout), text, size, layout.count, layout.group,
                       layout.separator, largest);
}

// A prepared format without groups whose count fills 1 to counted_words
// words reads with a kernel for its family and its count's words, which
// the compiler then unrolls as for a known format, the leading word's
// length alone left to run time.
inline constexpr std::uint32_t counted_words = 4;

// The words of digits that a prepared format in any other base reads and
// writes with a kernel for its count's words (its base still chosen at run
// time): the two that hold a 32-bit value's digits in base 5 and up, where
// the family's kernel spent as much again on its loops; none in an
// unoptimised build, where they would only add code to compile.
template <typename Magnitude>
inline constexpr std::uint32_t any_base_counted_words = optimised_build && sizeof(Magnitude) == 4
                                                            ? 2
                                                            : 0;

// The base of each family with word kernels of its own, whose counted
// kernels are the known formats' kernels of that base.
inline constexpr std::array<std::uint32_t, any_base_family> bases_of_families = {2, 8, 10, 16};

// Calls `visit` with `count`, one of `first` to `last`, as a constant the
// compiler knows (std::integral_constant), and gives what it returns: a
// case for each count, in which every length folds.
template <std::uint32_t first, std::uint32_t last, typename Visit>
BITSPLIT_ALWAYS_INLINE inline auto visit_count(std::uint32_t count, const Visit& visit) noexcept {
  decltype(visit(std::integral_constant<std::uint32_t, first>{})) result{};
  [&]<std::uint32_t... above>(std::integer_sequence<std::uint32_t, above...>)
      BITSPLIT_ALWAYS_INLINE_LAMBDA {
    static_cast<void>(
        ((count == first + above &&
          (result = visit(std::integral_constant<std::uint32_t, first + above>{}), true)) ||
         ...));
  }
  (std::make_integer_sequence<std::uint32_t, last - first + 1>{});
  return result;
}

template <std::uint8_t place, typename Magnitude>
BITSPLIT_NOINLINE ReadOutcome<Magnitude> read_counted(const Layout& layout, const char* text,
                                                      std::size_t size,
                                                      Magnitude largest) noexcept {
  if constexpr (place / counted_words == any_base_family) {
    // Not as a known format: a base known only at run time bounds no step,
    // and clang kept the bounds' loop over the digits, which computed
    // nothing. A case for each length of the leading word, which then
    // loads in pieces the compiler knows (base 36 width 6: 80 instructions
    // a call, where a run-time length took 103).
    constexpr std::uint32_t words = place % counted_words + 1;
    const auto family = reading_family<any_base_family>(layout);
    return visit_count<8 * words - 7, 8 * words>(
        layout.count, [&](auto count) BITSPLIT_ALWAYS_INLINE_LAMBDA {
          return read_here<false, words>(family, text, size, count, 0, '_', largest);
        });
  } else {
    return read_here<true, place % counted_words + 1>(
        known_reading_family<bases_of_families[place / counted_words]>(), text, size, layout.count,
        0, '_', largest);
  }
}

// Writing the same way: the count's words known, so that the reversal
// loads each piece where the conversion stored it.
template <std::uint8_t place, typename Magnitude, typename Ending>
BITSPLIT_NOINLINE char* write_counted(const Layout& layout, Magnitude value,
                                      char* buffer) noexcept {
  constexpr std::uint32_t words = place % counted_words + 1;
  const std::uint32_t leading = layout.count - 8 * (words - 1);
  BITSPLIT_ASSUME(leading - 1 < 8);
  const std::uint32_t count = 8 * (words - 1) + leading;
  // A whole word's kernel: the count is known only at run time.
  const auto family =
      known_writing_family<bases_of_families[place / counted_words], 8>(layout.letter_gap);
  // A count of whole runs, as 32 binary or 16 hex digits, is written as a
  // known format of that count is, the reversal folded into the stores.
  if constexpr (RunFamily<decltype(family), Magnitude>) {
    if constexpr (words % decltype(family)::run_words == 0) {
      if (leading == 8) {
        return convert_here<true>(family, value, buffer, 8 * words, Ending{});
      }
    }
  }
  return write_low_digits_by_words<words>(family, value, buffer, count)
             ? finish(buffer, count, Ending{})
             : nullptr;
}

#ifdef BITSPLIT_HAS_VECTOR_WORDS
// A prepared base-16 text of 12 to 16 digits in pairs (a MAC address) reads
// with the known format's kernel, its count and separator at run time.
template <typename Magnitude>
BITSPLIT_NOINLINE ReadOutcome<Magnitude> read_pairs(const Layout& layout, const char* text,
                                                    std::size_t size, Magnitude largest) noexcept {
  return read_in_one_word(text, size, layout.count, 16, 2, layout.separator, largest,
                          [&](bool& misfit) BITSPLIT_ALWAYS_INLINE_LAMBDA {
                            return read_hex_pairs(text, layout.count, layout.separator, misfit);
                          });
}
inline constexpr std::size_t pair_kernels = 1;

// And writes with its lanes, one kernel for each count, 12, 14 and 16 (the
// lanes' shuffles are the count's), its separator and letter case at run
// time. A 128-bit value, which has no lanes, keeps the family's kernel.
template <std::uint32_t count, typename Magnitude, typename Ending>
BITSPLIT_NOINLINE char* write_pairs(const Layout& layout, Magnitude value, char* buffer) noexcept {
  if constexpr (sizeof(Magnitude) <= 8) {
    return write_lane_groups<16, count, 2, '\0', true>(value, buffer, layout.letter_gap,
                                                       layout.separator)
               ? Ending::ended(buffer, layout.size)
               : nullptr;
  } else {
    return write_grouped<hex_family, Magnitude, Ending>(layout, value, buffer);
  }
}
inline constexpr std::size_t pair_writing_kernels = 3;

// Base 2 in groups of 4 or 8 (nibbles, bytes) at 16, 32 or 64 digits, the
// widths of whole values, writes and reads with the known format's lanes
// too, its separator at run time: kernel `at` has groups of 4 << at / 3 and
// 16 << at % 3 digits. A value too narrow for the count keeps the family's.
inline constexpr std::size_t binary_group_kernels = 6;

constexpr std::size_t binary_group_kernel(std::uint32_t count, std::uint32_t base,
                                          std::uint32_t group) noexcept {
  if (base != 2 || (group != 4 && group != 8) || (count != 16 && count != 32 && count != 64)) {
    return binary_group_kernels;
  }
  return std::size_t{3} * (group / 8) + static_cast<std::size_t>(std::countr_zero(count / 16));
}

template <std::size_t at, typename Magnitude>
inline constexpr bool binary_groups_fit =
    (BinaryGroupReading<16U << at % 3, 4U << at / 3, '\0', Magnitude>::fits) &&
    (writes_in_lanes<2, 16U << at % 3, 4U << at / 3, '\0', sizeof(Magnitude)>);

template <std::size_t at, typename Magnitude>
BITSPLIT_NOINLINE ReadOutcome<Magnitude> read_binary_group_kernel(const Layout& layout,
                                                                  const char* text,
                                                                  std::size_t size,
                                                                  Magnitude largest) noexcept {
  constexpr std::uint32_t count = 16U << at % 3;
  constexpr std::uint32_t group = 4U << at / 3;
  return read_in_one_word(text, size, count, 2, group, layout.separator, largest,
                          [&](bool& misfit) BITSPLIT_ALWAYS_INLINE_LAMBDA {
                            return read_binary_groups<count, group, '\0', true, Magnitude>(
                                text, misfit, layout.separator);
                          });
}

template <std::size_t at, typename Magnitude, typename Ending>
BITSPLIT_NOINLINE char* write_binary_group_kernel(const Layout& layout, Magnitude value,
                                                  char* buffer) noexcept {
  return write_lane_groups<2, 16U << at % 3, 4U << at / 3, '\0', true>(value, buffer, 0,
                                                                       layout.separator)
             ? Ending::ended(buffer, layout.size)
             : nullptr;
}
#else
inline constexpr std::size_t pair_kernels = 0;
inline constexpr std::size_t pair_writing_kernels = 0;
inline constexpr std::size_t binary_group_kernels = 0;
#endif

template <typename Magnitude>
using WriteKernel = char* (*)(const Layout&, Magnitude, char*) noexcept;
template <typename Magnitude>
using ReadKernel = ReadOutcome<Magnitude> (*)(const Layout&, const char*, std::size_t,
                                              Magnitude) noexcept;

// The digits of Magnitude's largest value in `base`: 10 in base 10 for 32
// bits.
template <typename Magnitude>
constexpr std::uint32_t full_width(std::uint32_t base) noexcept {
  std::uint32_t digits = 0;
  for (Magnitude left = ~Magnitude{0}; left != 0; left /= base) {
    ++digits;
  }
  return digits;
}

// The digit words of all of `value`'s digits in the family's base, least
// significant first, `words` of them, by runs where the family makes them.
template <std::uint32_t words, typename Family, typename Magnitude>
BITSPLIT_ALWAYS_INLINE inline std::array<std::uint64_t, words> digit_words(
    const Family& family, Magnitude value) noexcept {
  std::array<std::uint64_t, words> word{};
  Magnitude rest = value;
  std::uint32_t done = 0;
  if constexpr (RunFamily<Family, Magnitude>) {
    BITSPLIT_UNROLL_WORDS
    for (std::uint32_t run = 0; run < words / Family::run_words; ++run) {
      const auto made = family.run_step(rest);
      BITSPLIT_UNROLL_WORDS
      for (std::uint32_t index = 0; index < Family::run_words; ++index) {
        word[done++] = made.word[index];
      }
      rest = made.rest;
    }
  }
  BITSPLIT_UNROLL_WORDS
  for (std::uint32_t index = 0; index < words; ++index) {
    if (index >= done) {
      const DigitStep<Magnitude> step = family.step(rest, 8);
      word[index] = step.word;
      rest = step.rest;
    }
  }
  return word;
}

// Stores the low `count` digits of `word`, least significant first: whole
// words, then the pieces that follow them.
template <std::size_t words>
BITSPLIT_ALWAYS_INLINE inline void store_digit_words(char* buffer,
                                                     const std::array<std::uint64_t, words>& word,
                                                     std::uint32_t count) noexcept {
  BITSPLIT_UNROLL_WORDS
  for (std::uint32_t index = 0; index < words; ++index) {
    if (8 * index + 8 <= count) {
      store_low_byte_first(buffer + std::size_t{8} * index, word[index]);
    } else if (8 * index < count) {
      store_last_pieces(buffer + std::size_t{8} * index, count % 8, word[index]);
    }
  }
}

// The largest value of each count of decimal digits below a 64-bit
// value's every digit, for 32-bit values too: 160 bytes.
inline constexpr auto largest_decimals = [] {
  std::array<std::uint64_t, full_width<std::uint64_t>(10)> largest{};
  std::uint64_t power = 1;
  for (std::uint64_t& value : largest) {
    value = power - 1;
    power *= 10;
  }
  return largest;
}();

// Whether `value` has at most `count` digits in `base`, 2, 8, 10 or 16;
// `count` is 1 to the value's every digit.
template <std::uint32_t base, typename Magnitude>
BITSPLIT_ALWAYS_INLINE constexpr bool fits_in_count(Magnitude value, std::uint32_t count) noexcept {
  if constexpr (base == 10) {
    return count >= full_width<Magnitude>(10) || value <= largest_decimals[count];
  } else {
    constexpr std::uint32_t bits = std::countr_zero(base);
    const std::uint32_t shift = bits * count;
    return shift >= 8 * sizeof(Magnitude) || (value >> shift) == 0;
  }
}

#ifdef BITSPLIT_COUNT_PLAIN_WRITES
// For the tests, which define the macro: the writes that this thread's
// cases kernel has handed to the any-base kernel, which gives the same
// bytes, slower. A count that a value's digits fill never should be.
inline thread_local std::uint64_t plain_writes = 0;  // NOLINT(*-avoid-non-const-global-variables)
#endif

// Of the cases from `first` to `last`, that of `count`, which is one of
// them: the low `count` digits of `word` stored and reversed, a length the
// compiler knows, so that the reversal folds into the stores.
template <std::uint32_t first, std::uint32_t last, typename Ending, std::size_t words>
BITSPLIT_ALWAYS_INLINE inline char* write_case(std::uint32_t count,
                                               const std::array<std::uint64_t, words>& word,
                                               char* buffer) noexcept {
  BITSPLIT_ASSUME(count - first <= last - first);
  return visit_count<first, last>(count, [&](auto known) BITSPLIT_ALWAYS_INLINE_LAMBDA {
    store_digit_words(buffer, word, known);
    return finish(buffer, known, Ending{});
  });
}

// A function form's count in base 2, 8, 10 or 16, known only at run time:
// the value's digits made at once, then a case for each count up to them
// stores the low `count` digits and reverses them, which the compiler folds
// into stores of the finished words, with no reversal in memory. A count of
// one word that the value fits makes that word alone (base 10 width 2: 8
// digits instead of 10, and no 64-bit multiply). A value too long for the
// count leaves its low digits, least significant first; a count of 0 or
// past the value's digits, which adds '0's, is rare and takes the any-base
// kernel.
template <std::uint32_t base, typename Magnitude, typename Ending>
BITSPLIT_NOINLINE char* write_by_cases(const Layout& layout, Magnitude value,
                                       char* buffer) noexcept {
  constexpr std::uint32_t width = full_width<Magnitude>(base);
  constexpr std::size_t words = (width + 7) / 8;
  const std::uint32_t count = layout.count;
  if constexpr (sizeof(Magnitude) > 4) {
    // A count that a 32-bit value's digits fill, with a value that fits
    // it, takes the 32-bit kernel's cases: a 64-bit kernel has only the
    // longer counts' cases, and no more digits to make than they need.
    constexpr std::uint32_t narrow_width = full_width<std::uint32_t>(base) - 1;
    if (count - 1 < narrow_width && fits_in_count<base>(value, count)) {
      return write_by_cases<base, std::uint32_t, Ending>(layout, static_cast<std::uint32_t>(value),
                                                         buffer);
    }
  }
  const auto family = known_writing_family<base, 8>(layout.letter_gap);
  constexpr std::uint32_t first_case = sizeof(Magnitude) > 4 ? full_width<std::uint32_t>(base) : 1;
  // A count of one word makes that word alone in base 10 (8 digits, not
  // 10) and in base 2, whose middle counts have no cases; octal digits are
  // shifts, and 32 bits take one hex word.
  constexpr std::uint32_t last_short_case = (base == 2 || base == 10) && words > 1 ? 8 : 0;
  if constexpr (first_case <= last_short_case) {
    if (count - 1 < last_short_case && fits_in_count<base>(value, count)) {
      BITSPLIT_ASSUME(value < eighth_power(base));
      return write_case<first_case, last_short_case, Ending>(
          count, std::array{family.step(value, 8).word}, buffer);
    }
  }
  if constexpr (base == 2) {
    // Base 2 has cases for a type's every digit and for a word alone: its
    // 23 others would not fit 8 KB. The rest take the family's kernel, the
    // 64-bit one, as fast for 32-bit values.
    if (count != width) {
      return write_plain<binary_family, std::uint64_t, Ending>(layout, value, buffer);
    }
    return write_case<width, width, Ending>(count, digit_words<words>(family, value), buffer);
  }
  if (count - 1 >= width) {
#ifdef BITSPLIT_COUNT_PLAIN_WRITES
    ++plain_writes;
#endif
    return write_plain<any_base_family, Magnitude, Ending>(layout, value, buffer);
  }
  const std::array<std::uint64_t, words> word = digit_words<words>(family, value);
  // A value's every digit, the commonest count, which every value fits,
  // goes straight to its case.
  if (count == width) {
    return write_case<width, width, Ending>(count, word, buffer);
  }
  if (!fits_in_count<base>(value, count)) {
    store_digit_words(buffer, word, count);
    return nullptr;
  }
  return write_case<std::max(first_case, last_short_case + 1), width - 1, Ending>(count, word,
                                                                                  buffer);
}

// A prepared format in any other base whose count a 32-bit value's one or
// two words hold (any_base_counted_words): the words made at once, the
// leading one only as far as its pairs reach, then a case for each length
// of the leading word, which the compiler folds with the reversal into
// stores of the finished words (base 36 width 6: 147 instructions a call,
// where storing and reloading the leading word in pieces of a run-time
// length took 179). A value too long for the count leaves its low digits,
// least significant first.
template <std::uint32_t words, typename Ending>
BITSPLIT_NOINLINE char* write_any_base_cases(const Layout& layout, std::uint32_t value,
                                             char* buffer) noexcept {
  const AnyBaseWordDigits family{reciprocals[layout.base], layout.letter_gap};
  const std::uint32_t count = layout.count;
  const std::uint32_t leading = count - 8 * (words - 1);
  BITSPLIT_ASSUME(leading - 1 < 8);
  std::array<std::uint64_t, words> word{};
  std::uint32_t rest = value;
  BITSPLIT_UNROLL_WORDS
  for (std::uint32_t index = 0; index + 1 < words; ++index) {
    const DigitStep<std::uint32_t> step = family.step(rest, 8);
    word[index] = step.word;
    rest = step.rest;
  }
  const DigitStep<std::uint32_t> last = family.step(rest, leading);
  word[words - 1] = last.word;
  if (last.rest != 0 || (leading < 8 && !zeros_past<AnyBaseWordDigits>(last.word, leading))) {
    store_digit_words(buffer, word, count);
    return nullptr;
  }
  return write_case<8 * words - 7, 8 * words, Ending>(count, word, buffer);
}

// 64-bit octal, rare, has no kernel of its own, which would take two
// run-time writes past 8 KB: a value and count that 32 bits hold take the
// 32-bit cases, others the any-base kernel.
template <typename Ending>
BITSPLIT_NOINLINE char* write_wide_octal(const Layout& layout, std::uint64_t value,
                                         char* buffer) noexcept {
  if (value <= std::numeric_limits<std::uint32_t>::max() &&
      layout.count - 1 < full_width<std::uint32_t>(8)) {
    return write_by_cases<8, std::uint32_t, Ending>(layout, static_cast<std::uint32_t>(value),
                                                    buffer);
  }
  return write_plain<any_base_family, std::uint64_t, Ending>(layout, value, buffer);
}

// Whether the function forms write Magnitude's counts in `base` by cases:
// bases 2, 8, 10 and 16 but 64-bit values in base 8, whose 22 cases would
// take two run-time writes past 8 KB of code, in an optimised build, where
// the cases fold.
template <typename Magnitude>
constexpr bool writes_by_cases(std::uint32_t base) noexcept {
  return optimised_build && sizeof(Magnitude) <= 8 &&
         (base == 2 || base == 10 || base == 16 || (base == 8 && sizeof(Magnitude) == 4));
}

// Whether the cases take every count up to the value's digits, so that a
// prepared format's counts between its special ones take them too: all but
// base 2's, whose middle counts take the family's kernel.
template <typename Magnitude>
constexpr bool writes_middle_counts_by_cases(std::uint32_t base) noexcept {
  return writes_by_cases<Magnitude>(base) && base != 2;
}

// The function forms' kernels by their family: one table for each way of
// writing or reading, so that a program takes only the kernels of the ways
// it calls. A prepared format has tables of its own (below), so that a
// program that calls only the function forms carries none of its kernels;
// but an optimised build reads through the prepared format's table, whose
// kernels by the count's words read up to twice as fast.
template <typename Magnitude, typename Ending>
inline constexpr auto write_kernels = [
]<std::uint8_t... family>(std::integer_sequence<std::uint8_t, family...>) {
  constexpr auto kernel_at = []<std::uint8_t at>() {
    if constexpr (at < any_base_family && writes_by_cases<Magnitude>(bases_of_families[at])) {
      return write_by_cases<bases_of_families[at], Magnitude, Ending>;
    } else if constexpr (at == octal_family && sizeof(Magnitude) == 8 && optimised_build) {
      return write_wide_octal<Ending>;
    } else {
      return write_plain<at, Magnitude, Ending>;
    }
  };
  return std::array<WriteKernel<Magnitude>, family_count>{
      kernel_at.template operator()<family>()...};
}
(std::make_integer_sequence<std::uint8_t, family_count>{});

// With groups, the families' kernels go on, on x86-64, with those of hex
// pairs and of binary groups, which the function forms pick as a prepared
// format does: writing the MAC address or base 2 width 32 in groups of 4
// takes a fifth of the family's time.
inline constexpr std::size_t grouped_write_kernel_count =
    family_count + pair_writing_kernels + binary_group_kernels;

template <typename Magnitude, typename Ending>
inline constexpr auto grouped_write_kernels = [
]<std::uint8_t... place>(std::integer_sequence<std::uint8_t, place...>) {
  constexpr auto kernel_at = []<std::uint8_t at>() {
    if constexpr (at < family_count) {
      return write_grouped<at, Magnitude, Ending>;
#ifdef BITSPLIT_HAS_VECTOR_WORDS
    } else if constexpr (at < family_count + pair_writing_kernels) {
      return write_pairs<12 + 2 * (at - family_count), Magnitude, Ending>;
    } else {
      constexpr std::size_t shape = at - family_count - pair_writing_kernels;
      if constexpr (binary_groups_fit<shape, Magnitude>) {
        return write_binary_group_kernel<shape, Magnitude, Ending>;
      } else {
        return write_grouped<binary_family, Magnitude, Ending>;
      }
#endif
    }
  };
  return std::array<WriteKernel<Magnitude>, grouped_write_kernel_count>{
      kernel_at.template operator()<place>()...};
}
(std::make_integer_sequence<std::uint8_t, grouped_write_kernel_count>{});

// The place in grouped_write_kernels of a usable grouped format's kernel.
template <typename Magnitude>
constexpr std::uint8_t grouped_write_kernel([[maybe_unused]] std::uint32_t count,
                                            std::uint32_t base,
                                            [[maybe_unused]] std::uint32_t group) noexcept {
#ifdef BITSPLIT_HAS_VECTOR_WORDS
  if (sizeof(Magnitude) <= 8 && is_hex_pairs(count, base, group)) {
    return static_cast<std::uint8_t>(family_count + (count - 12) / 2);
  }
  if (binary_group_kernel(count, base, group) < binary_group_kernels) {
    return static_cast<std::uint8_t>(family_count + pair_writing_kernels +
                                     binary_group_kernel(count, base, group));
  }
#endif
  return static_cast<std::uint8_t>(family_of(base));
}

template <bool grouped, typename Magnitude>
inline constexpr auto read_kernels = [
]<std::uint8_t... family>(std::integer_sequence<std::uint8_t, family...>) {
  if constexpr (grouped) {
    return std::array<ReadKernel<Magnitude>, family_count>{read_grouped<family, Magnitude>...};
  } else {
    return std::array<ReadKernel<Magnitude>, family_count>{read_plain<family, Magnitude>...};
  }
}
(std::make_integer_sequence<std::uint8_t, family_count>{});

// A prepared format's reading kernels: those by family and count's words,
// then the families' for other counts, then the families' for groups, then
// on x86-64 that of hex pairs.
inline constexpr std::size_t counted_kernels = family_count * counted_words;

// The most words that a Magnitude's value fills in the family's base, up
// to counted_words: a count of more words has only '0' to add, and takes
// the family's kernel. Any other base has any_base_counted_words instead.
// 128-bit values keep their families' kernels, rare enough not to pay for
// sixteen kernels of 128-bit arithmetic (a tenth of the sampled run's
// compile).
template <typename Magnitude>
inline constexpr auto counted_words_of = [] {
  std::array<std::uint32_t, family_count> words{};
  for (std::size_t family = 0; family < bases_of_families.size() && sizeof(Magnitude) <= 8;
       ++family) {
    words[family] =
        std::min((full_width<Magnitude>(bases_of_families[family]) + 7) / 8, counted_words);
  }
  return words;
}();

// Whether `place` among the counted kernels has a kernel of its own: a
// count of words that Magnitude's value fills in the family's base, or any
// other base's any_base_counted_words.
template <typename Magnitude>
constexpr bool has_counted_kernel(std::size_t place) noexcept {
  const std::size_t family = place / counted_words;
  const std::size_t words = place % counted_words;
  if (family == any_base_family) {
    return words < any_base_counted_words<Magnitude>;
  }
  return words < counted_words_of<Magnitude>[family];
}

// A value's every digit in base 8, 10 or 16 (11, 10 and 8 for 32 bits, 22,
// 20 and 16 for 64), the commonest count in those bases: a kernel for
// each, both ways, as a known format of that count, with none of a
// counted kernel's code for a leading word of run-time length. 128-bit
// values keep their family's.
inline constexpr std::array<std::uint32_t, 3> full_width_bases = {8, 10, 16};

// The place among the full widths' kernels of a format without groups, or
// full_width_bases.size() for none.
template <typename Magnitude>
constexpr std::size_t full_width_kernel(std::uint32_t count, std::uint32_t base) noexcept {
  constexpr std::uint32_t octal_width = full_width<Magnitude>(8);
  constexpr std::uint32_t decimal_width = full_width<Magnitude>(10);
  constexpr std::uint32_t hex_width = full_width<Magnitude>(16);
  if (sizeof(Magnitude) <= 8 &&
      ((base == 8 && count == octal_width) || (base == 10 && count == decimal_width) ||
       (base == 16 && count == hex_width))) {
    return base == 8 ? 0 : base == 10 ? 1 : 2;
  }
  return full_width_bases.size();
}

template <std::size_t at, typename Magnitude>
BITSPLIT_NOINLINE ReadOutcome<Magnitude> read_full_width(const Layout& /*layout*/, const char* text,
                                                         std::size_t size,
                                                         Magnitude largest) noexcept {
  constexpr std::uint32_t base = full_width_bases[at];
  return read_here<true>(known_reading_family<base>(), text, size, full_width<Magnitude>(base), 0,
                         '_', largest);
}

inline constexpr std::size_t full_width_reading_from =
    counted_kernels + 2 * family_count + pair_kernels + binary_group_kernels;
inline constexpr std::size_t prepared_read_kernel_count =
    full_width_reading_from + full_width_bases.size();

template <typename Magnitude>
inline constexpr auto prepared_read_kernels = [
]<std::uint8_t... place>(std::integer_sequence<std::uint8_t, place...>) {
  constexpr auto kernel_at = []<std::uint8_t at>() {
    if constexpr (at < counted_kernels) {
      if constexpr (has_counted_kernel<Magnitude>(at)) {
        return read_counted<at, Magnitude>;
      } else {
        return read_plain<at / counted_words, Magnitude>;
      }
    } else if constexpr (at < counted_kernels + family_count) {
      return read_plain<at - counted_kernels, Magnitude>;
    } else if constexpr (at < counted_kernels + 2 * family_count) {
      return read_grouped<at - counted_kernels - family_count, Magnitude>;
#ifdef BITSPLIT_HAS_VECTOR_WORDS
    } else if constexpr (at < counted_kernels + 2 * family_count + pair_kernels) {
      return read_pairs<Magnitude>;
    } else if constexpr (at < full_width_reading_from) {
      constexpr std::size_t shape = at - counted_kernels - 2 * family_count - pair_kernels;
      if constexpr (binary_groups_fit<shape, Magnitude>) {
        return read_binary_group_kernel<shape, Magnitude>;
      } else {
        return read_grouped<binary_family, Magnitude>;
      }
#endif
    } else if constexpr (sizeof(Magnitude) <= 8 && optimised_build) {
      return read_full_width<at - full_width_reading_from, Magnitude>;
    } else {
      return read_plain<family_of(full_width_bases[at - full_width_reading_from]), Magnitude>;
    }
  };
  return std::array<ReadKernel<Magnitude>, prepared_read_kernel_count>{
      kernel_at.template operator()<place>()...};
}
(std::make_integer_sequence<std::uint8_t, prepared_read_kernel_count>{});

// A count that a prepared format writes as a known format of that count
// is: straight-line, the reversal folded into the stores.
template <std::uint32_t base, std::uint32_t count, typename Magnitude, typename Ending>
BITSPLIT_NOINLINE char* write_known_count(const Layout& layout, Magnitude value,
                                          char* buffer) noexcept {
  return convert_here<true>(known_writing_family<base, count>(layout.letter_gap), value, buffer,
                            count, Ending{});
}

// Such counts: a 64-bit value's 64 binary digits, past the counted words;
// a count below a word in base 10 or 16 (a day, a year, a byte in hex),
// which makes only the digits asked for; and the full widths above.
inline constexpr std::array<std::uint32_t, 2> short_count_bases = {10, 16};
inline constexpr std::size_t short_count_kernels = 7 * short_count_bases.size();

// A prepared format's writing kernels: those by family and count's words,
// then the places of write_kernels (the families' first, the function
// forms' own), then those of grouped_write_kernels, then 64 binary digits,
// then the short counts, then the full widths (128-bit values keep their
// family's). In the bases that the function forms write by cases, a count
// that is neither short nor a full width takes the cases kernel (12 hex
// digits: 3.1 ns, where the counted kernel took 5.4), and the counted
// places go unused. An unoptimised build, where they would only add code
// to compile, has its families' kernels in the special places, as in
// full_width_reading_from's.
inline constexpr std::size_t binary_64_kernel =
    counted_kernels + kernel_count + grouped_write_kernel_count;
inline constexpr std::size_t short_count_kernels_from = binary_64_kernel + 1;
inline constexpr std::size_t full_width_kernels_from =
    short_count_kernels_from + short_count_kernels;
inline constexpr std::size_t prepared_write_kernel_count =
    full_width_kernels_from + full_width_bases.size();

// The kernel at a place by family and count's words.
template <std::uint8_t at, typename Magnitude, typename Ending>
constexpr WriteKernel<Magnitude> counted_write_kernel() noexcept {
  constexpr std::uint8_t family = at / counted_words;
  if constexpr (family < any_base_family &&
                writes_middle_counts_by_cases<Magnitude>(bases_of_families[family])) {
    return write_kernels<Magnitude, Ending>[family];  // Never chosen.
  } else if constexpr (!has_counted_kernel<Magnitude>(at)) {
    return write_plain<family, Magnitude, Ending>;
  } else if constexpr (family == any_base_family) {
    return write_any_base_cases<at % counted_words + 1, Ending>;
  } else {
    return write_counted<at, Magnitude, Ending>;
  }
}

template <typename Magnitude, typename Ending>
inline constexpr auto prepared_write_kernels = [
]<std::uint8_t... place>(std::integer_sequence<std::uint8_t, place...>) {
  constexpr auto kernel_at = []<std::uint8_t at>() {
    if constexpr (at < counted_kernels) {
      return counted_write_kernel<at, Magnitude, Ending>();
    } else if constexpr (at < counted_kernels + family_count) {
      return write_kernels<Magnitude, Ending>[at - counted_kernels];
    } else if constexpr (at < counted_kernels + kernel_count) {
      return write_plain<at - counted_kernels, Magnitude, Ending>;
    } else if constexpr (at < binary_64_kernel) {
      return grouped_write_kernels<Magnitude, Ending>[at - counted_kernels - kernel_count];
    } else if constexpr (at == binary_64_kernel) {
      if constexpr (sizeof(Magnitude) == 8 && optimised_build) {
        return write_known_count<2, 64, Magnitude, Ending>;
      } else {
        return write_plain<binary_runs, Magnitude, Ending>;
      }
    } else if constexpr (at < full_width_kernels_from) {
      if constexpr (optimised_build) {
        constexpr std::size_t shape = at - short_count_kernels_from;
        return write_known_count<short_count_bases[shape / 7], shape % 7 + 1, Magnitude, Ending>;
      } else {
        return write_plain<family_of(short_count_bases[(at - short_count_kernels_from) / 7]),
                           Magnitude, Ending>;
      }
    } else if constexpr (sizeof(Magnitude) <= 8 && optimised_build) {
      constexpr std::uint32_t base = full_width_bases[at - full_width_kernels_from];
      return write_known_count<base, full_width<Magnitude>(base), Magnitude, Ending>;
    } else {
      return write_plain<family_of(full_width_bases[at - full_width_kernels_from]), Magnitude,
                         Ending>;
    }
  };
  return std::array<WriteKernel<Magnitude>, prepared_write_kernel_count>{
      kernel_at.template operator()<place>()...};
}
(std::make_integer_sequence<std::uint8_t, prepared_write_kernel_count>{});

// The place in prepared_write_kernels of a usable format's kernel. A count
// below a word takes its family's kernel too: a counted kernel makes a
// whole word, and stores and reloads it in pieces of a length known only
// at run time, a tenth slower.
template <typename Magnitude>
constexpr std::uint8_t prepared_write_kernel(std::uint32_t count, std::uint32_t base,
                                             std::uint32_t group) noexcept {
  const std::uint32_t family = family_of(base);
  if (group != 0) {
    return static_cast<std::uint8_t>(counted_kernels + kernel_count +
                                     grouped_write_kernel<Magnitude>(count, base, group));
  }
  if (sizeof(Magnitude) == 8 && base == 2 && count == 64) {
    return static_cast<std::uint8_t>(binary_64_kernel);
  }
  if (count != 0 && count < 8 && (base == 10 || base == 16)) {
    return static_cast<std::uint8_t>(short_count_kernels_from + std::size_t{7} * (base / 16) +
                                     count - 1);
  }
  if (full_width_kernel<Magnitude>(count, base) < full_width_bases.size()) {
    return static_cast<std::uint8_t>(full_width_kernels_from +
                                     full_width_kernel<Magnitude>(count, base));
  }
  if (family == any_base_family && count != 0 && count <= 8 * any_base_counted_words<Magnitude>) {
    return static_cast<std::uint8_t>(family * counted_words + (count + 7) / 8 - 1);
  }
  if (count < 8 || family == any_base_family || count > 8 * counted_words_of<Magnitude>[family]) {
    return static_cast<std::uint8_t>(counted_kernels + plain_writing_kernel(base, count));
  }
  if (writes_middle_counts_by_cases<Magnitude>(base)) {
    return static_cast<std::uint8_t>(counted_kernels + family);
  }
  return static_cast<std::uint8_t>(family * counted_words + (count + 7) / 8 - 1);
}

// The place in prepared_read_kernels of a count's kernel in a family
// without groups, but for the full widths' kernels.
constexpr std::uint8_t ungrouped_read_kernel(std::uint32_t count, std::uint32_t family) noexcept {
  if (count == 0 || count > 8 * counted_words) {
    return static_cast<std::uint8_t>(counted_kernels + family);
  }
  return static_cast<std::uint8_t>(family * counted_words + (count + 7) / 8 - 1);
}

// Each base's full width and the place of its kernel without groups, so
// that a run-time read finds that kernel with one compare: 74 bytes a type.
struct FullWidthRead {
  std::uint8_t count = 0;
  std::uint8_t kernel = 0;
};

template <typename Magnitude>
inline constexpr auto full_width_reads = [] {
  std::array<FullWidthRead, max_base + 1> reads{};
  for (std::uint32_t base = 2; base <= max_base; ++base) {
    const std::uint32_t count = full_width<Magnitude>(base);
    const std::size_t kernel = full_width_kernel<Magnitude>(count, base);
    reads[base] = {static_cast<std::uint8_t>(count),
                   kernel < full_width_bases.size()
                       ? static_cast<std::uint8_t>(full_width_reading_from + kernel)
                       : ungrouped_read_kernel(count, family_of(base))};
  }
  return reads;
}();

// The place in prepared_read_kernels of a usable format's kernel.
template <typename Magnitude>
constexpr std::uint8_t prepared_read_kernel(std::uint32_t count, std::uint32_t base,
                                            std::uint32_t group) noexcept {
  const std::uint32_t family = family_of(base);
  // Texts without groups first: the commonest, and a function form's
  // run-time read chooses anew on every call.
  if (group == 0) {
    if (count == full_width_reads<Magnitude>[base].count) {
      return full_width_reads<Magnitude>[base].kernel;
    }
    return ungrouped_read_kernel(count, family);
  }
#ifdef BITSPLIT_HAS_VECTOR_WORDS
  if (is_hex_pairs(count, base, group)) {
    return static_cast<std::uint8_t>(counted_kernels + 2 * family_count);
  }
  if (binary_group_kernel(count, base, group) < binary_group_kernels) {
    return static_cast<std::uint8_t>(counted_kernels + 2 * family_count + pair_kernels +
                                     binary_group_kernel(count, base, group));
  }
#endif
  return static_cast<std::uint8_t>(counted_kernels + family_count + family);
}

// Writes `value` as `layout` says, through its family's kernel: one
// indirect call, or a direct one where the compiler knows the family.
template <typename Magnitude, typename Ending>
BITSPLIT_ALWAYS_INLINE inline char* write_by_kernel(const Layout& layout, Magnitude value,
                                                    char* buffer, Ending /*ending*/) noexcept {
  return layout.group == 0
             ? write_kernels<Magnitude, Ending>[layout.kernel](layout, value, buffer)
             : grouped_write_kernels<Magnitude, Ending>[layout.kernel](layout, value, buffer);
}

template <typename Magnitude>
BITSPLIT_ALWAYS_INLINE inline ReadOutcome<Magnitude> read_by_kernel(const Layout& layout,
                                                                    const char* text,
                                                                    std::size_t size,
                                                                    Magnitude largest) noexcept {
  return layout.group == 0
             ? read_kernels<false, Magnitude>[layout.kernel](layout, text, size, largest)
             : read_kernels<true, Magnitude>[layout.kernel](layout, text, size, largest);
}

// The conversions of the function forms. At compile time, and everywhere
// with BITSPLIT_PORTABLE, the plain code; at run time straight-line code
// where the compiler knows the format, and the format's kernel where not.
// `base` is in 2..36.
template <typename Magnitude, typename Ending>
BITSPLIT_ALWAYS_INLINE constexpr char* convert(Magnitude value, char* buffer, std::uint32_t count,
                                               std::uint32_t base, std::uint32_t letter_gap,
                                               Ending ending) noexcept {
#ifndef BITSPLIT_PORTABLE
  if (!std::is_constant_evaluated()) {
    if constexpr (folds_known_formats) {
      if (BITSPLIT_IS_KNOWN(base) && BITSPLIT_IS_KNOWN(letter_gap) && BITSPLIT_IS_KNOWN(count)) {
        return convert_in_base(value, buffer, count, base, letter_gap, ending);
      }
    }
    return write_by_kernel(Layout{.count = count,
                                  .size = count,
                                  .base = static_cast<std::uint8_t>(base),
                                  .letter_gap = static_cast<std::uint8_t>(letter_gap),
                                  .kernel = family_of(base)},
                           value, buffer, ending);
  }
#endif
  return convert_portably(value, buffer, count, base, letter_gap, ending);
}

// `group` and `count` are at least 1, and `size` is grouped_size(count,
// group).
template <typename Magnitude, typename Ending>
BITSPLIT_ALWAYS_INLINE constexpr char* convert_grouped(Magnitude value, char* buffer,
                                                       std::uint32_t count, std::uint32_t base,
                                                       std::uint32_t letter_gap,
                                                       std::uint32_t group, char separator,
                                                       [[maybe_unused]] std::uint32_t size,
                                                       Ending ending) noexcept {
#ifndef BITSPLIT_PORTABLE
  if (!std::is_constant_evaluated()) {
    if constexpr (folds_known_formats) {
      if (BITSPLIT_IS_KNOWN(count) && BITSPLIT_IS_KNOWN(base) && BITSPLIT_IS_KNOWN(letter_gap) &&
          BITSPLIT_IS_KNOWN(group) && BITSPLIT_IS_KNOWN(separator)) {
        return convert_grouped_here(value, buffer, count, base, letter_gap, group, separator,
                                    ending);
      }
    }
    return write_by_kernel(Layout{.count = count,
                                  .size = size,
                                  .group = group,
                                  .base = static_cast<std::uint8_t>(base),
                                  .letter_gap = static_cast<std::uint8_t>(letter_gap),
                                  .separator = separator,
                                  .kernel = grouped_write_kernel<Magnitude>(count, base, group)},
                           value, buffer, ending);
  }
#endif
  return convert_grouped_portably(value, buffer, count, base, letter_gap, group, separator, ending);
}

// `group` is 0 for no groups. The test for a known format comes first and
// once, so that the code for it is all dropped together where the format is
// not known.
template <typename Magnitude>
BITSPLIT_ALWAYS_INLINE constexpr ReadOutcome<Magnitude> read_digits(
    const char* text, std::size_t size, std::uint32_t count, std::uint32_t base,
    std::uint32_t group, char separator, Magnitude largest) noexcept {
#ifndef BITSPLIT_PORTABLE
  if (!std::is_constant_evaluated()) {
    if constexpr (folds_known_formats) {
      if (BITSPLIT_IS_KNOWN(base) && BITSPLIT_IS_KNOWN(count) && BITSPLIT_IS_KNOWN(group) &&
          BITSPLIT_IS_KNOWN(separator)) {
        return visit_reading_family(base, [&](const auto& family) BITSPLIT_ALWAYS_INLINE_LAMBDA {
          return read_here<true>(family, text, size, count, group, separator, largest);
        });
      }
    }
    const Layout layout{.count = count,
                        .group = group,
                        .base = static_cast<std::uint8_t>(base),
                        .separator = separator,
                        .kernel = family_of(base)};
    if constexpr (optimised_build) {
      // A prepared format's kernel, chosen anew: a few instructions, which
      // a count's known words repay many times over.
      return prepared_read_kernels<Magnitude>[prepared_read_kernel<Magnitude>(count, base, group)](
          layout, text, size, largest);
    } else {
      return read_by_kernel(layout, text, size, largest);
    }
  }
#endif
  return read_digits_portably(text, size, count, base, group, separator, largest);
}

}  // namespace bitsplit::detail

#endif  // BITSPLIT_DETAIL_KERNELS_HPP
