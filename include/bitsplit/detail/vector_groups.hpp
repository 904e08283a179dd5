#ifndef BITSPLIT_DETAIL_VECTOR_GROUPS_HPP
#define BITSPLIT_DETAIL_VECTOR_GROUPS_HPP

// Grouped base-2 and base-16 texts of a known format in 16-byte registers,
// on x86-64: writing both, reading base 2, and reading base 16 in pairs (a
// MAC address, a dump's bytes). Every character of the text is a lane that knows at
// compile time what it is: a separator, or the digit of one bit or nibble of the value. A digit
// lane holds a copy of its byte and keeps its own bits, so the separators cost no more than the
// digits, where moving digits past them would cost a step each.
//
// Copies of the bytes are put in place 16 bits at a time (SSE2 has no byte
// shuffle), so a format fits only where no pair of lanes needs two different
// bytes, and its text is at least 16 characters: in base 2 groups of 1, 2, 4
// and 8, in base 16 groups of 1 and 2, at every such width, values of up to
// 64 bits. Other formats take the word kernels.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "bitsplit/detail/compiler.hpp"
#include "bitsplit/detail/format.hpp"
#include "bitsplit/detail/vector_chars.hpp"
#include "bitsplit/detail/vector_words.hpp"

namespace bitsplit::detail {

// What each lane of a grouped text of `count` digits of `digit_bits` bits
// (1: base 2, 4: base 16) is, for a value of `bytes` bytes: the byte that
// holds its digit (-1 for none); for base 2 the bit's mask in it as `low`,
// for base 16 0x0f as `low` or `high` for the nibble it is in; and for
// a digit '0', for any other lane its character, less the 1 that a base-2
// lane with no bit gets.
template <std::uint32_t digit_bits, std::uint32_t count, std::uint32_t group, char separator,
          std::uint32_t bytes>
struct GroupLanes {
  static_assert(digit_bits == 1 || digit_bits == 4);
  static constexpr std::uint32_t size = grouped_size(count, group);
  static constexpr char unset = digit_bits == 1 ? 1 : 0;  // what a maskless lane adds

  struct Lane {
    std::int32_t byte = -1;
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    char below = 0;
    std::int32_t digit = -1;  // counted from the least significant
  };

  static constexpr std::array<Lane, size> lanes = [] {
    std::array<Lane, size> result{};
    std::uint32_t place = size;
    for (std::uint32_t digit = 0; digit < count; ++digit) {
      if (digit != 0 && digit % group == 0) {
        result[--place] = {-1, 0, 0, static_cast<char>(separator - unset)};
      }
      const std::uint32_t bit = digit * digit_bits;
      Lane lane{-1, 0, 0, static_cast<char>('0' - unset), static_cast<std::int32_t>(digit)};
      if (bit / 8 < bytes) {
        lane = {static_cast<std::int32_t>(bit / 8), 0, 0, '0', static_cast<std::int32_t>(digit)};
        if constexpr (digit_bits == 1) {
          lane.low = static_cast<std::uint8_t>(1U << (bit % 8));
        } else {
          (bit % 8 == 0 ? lane.low : lane.high) = 0x0f;
        }
      }
      result[--place] = lane;
    }
    return result;
  }();

  // The 16-byte pieces start every 16 characters, the last one ending with
  // the text.
  static constexpr std::uint32_t pieces = (size + 15) / 16;
  static constexpr std::uint32_t start_of(std::uint32_t piece) {
    return piece + 1 < pieces ? 16 * piece : size - 16;
  }

  // The byte that the pair of lanes from `first` holds copies of: -1 for
  // none, -2 where its lanes need two different ones.
  static constexpr std::int32_t pair_byte(std::uint32_t first) {
    const std::int32_t left = lanes[first].byte;
    const std::int32_t right = lanes[first + 1].byte;
    return left < 0 ? right : right < 0 || right == left ? left : -2;
  }

  static constexpr bool fits = [] {
    if (size < 16 || bytes > 8) {
      return false;
    }
    for (std::uint32_t piece = 0; piece < pieces; ++piece) {
      for (std::uint32_t pair = 0; pair < 8; ++pair) {
        if (pair_byte(start_of(piece) + 2 * pair) == -2) {
          return false;
        }
      }
    }
    return true;
  }();

  // The shuffle of 16-bit lanes that puts the pairs of `piece` in place from
  // a register whose halves each hold bytes 4 * `high` to 4 * `high` + 3
  // twice over, with pairs for other bytes left as they come.
  static constexpr int shuffle(std::uint32_t piece, std::uint32_t half, bool high) {
    int selectors = 0;
    for (std::uint32_t pair = 0; pair < 4; ++pair) {
      const std::int32_t byte = pair_byte(start_of(piece) + 8 * half + 2 * pair);
      if (byte >= 0 && (byte >= 4) == high) {
        selectors |= (byte % 4) << (2 * pair);
      }
    }
    return selectors;
  }

  static constexpr bool needs(std::uint32_t piece, bool high) {
    for (std::uint32_t pair = 0; pair < 8; ++pair) {
      const std::int32_t byte = pair_byte(start_of(piece) + 2 * pair);
      if (byte >= 0 && (byte >= 4) == high) {
        return true;
      }
    }
    return false;
  }

  // The constants of `piece`: `field`(lane, the piece's start, its place in
  // the piece) of each of its lanes.
  template <std::uint32_t piece, typename Field>
  static constexpr std::array<char, 16> column(Field field) {
    std::array<char, 16> result{};
    for (std::uint32_t place = 0; place < 16; ++place) {
      result[place] = field(lanes[start_of(piece) + place], start_of(piece), place);
    }
    return result;
  }
};

#ifdef BITSPLIT_HAS_VECTOR_WORDS

template <const auto& bytes>
BITSPLIT_ALWAYS_INLINE inline __m128i vector_of() noexcept {
  return [&]<std::size_t... index>(std::index_sequence<index...>) BITSPLIT_ALWAYS_INLINE_LAMBDA {
    return _mm_setr_epi8(bytes[index]...);
  }
  (std::make_index_sequence<16>{});
}

// Whether a known grouped format of `base` is written in lanes, for a value
// of `bytes` bytes.
template <std::uint32_t base, std::uint32_t count, std::uint32_t group, char separator,
          std::uint32_t bytes>
inline constexpr bool writes_in_lanes = [] {
  if constexpr (base == 2 || base == 16) {
    return GroupLanes < base == 2 ? 1 : 4, count, group, separator, bytes > ::fits;
  } else {
    return false;
  }
}();

// Writes the text of the low `count` digits of `value` in base 2 or 16 in
// groups, and returns whether they are all of its digits. A prepared format
// gives its separator at run time (`separator_at_run_time`, with '\0' for
// `separator`), which each piece adds to its separators' lanes.
template <std::uint32_t base, std::uint32_t count, std::uint32_t group, char separator,
          bool separator_at_run_time = false, typename Magnitude>
BITSPLIT_ALWAYS_INLINE inline bool write_lane_groups(Magnitude value, char* buffer,
                                                     std::uint32_t letter_gap,
                                                     char run_time_separator = '\0') noexcept {
  constexpr std::uint32_t digit_bits = base == 2 ? 1 : 4;
  using Lanes = GroupLanes<digit_bits, count, group, separator, sizeof(Magnitude)>;
  // Digits of up to 32 bits need only the value's low four bytes: copied to
  // both halves of a word, they fill both halves of the register in one
  // shuffle fewer, on the port that shuffles share.
  constexpr bool low_half_only = count * digit_bits <= 32;
  auto low = static_cast<std::uint64_t>(value);
  if constexpr (low_half_only) {
    low = (low & 0xffffffffU) * 0x100000001U;
  }
  const __m128i doubled =
      _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(low)),
                        _mm_cvtsi64_si128(static_cast<long long>(low)));  // byte i in 16-bit lane i
  const __m128i low_bytes = low_half_only ? doubled : _mm_unpacklo_epi64(doubled, doubled);
  const __m128i high_bytes = _mm_unpackhi_epi64(doubled, doubled);
  [&]<std::uint32_t... piece>(std::integer_sequence<std::uint32_t, piece...>)
      BITSPLIT_ALWAYS_INLINE_LAMBDA {
    const auto write_piece =
        [&]<std::uint32_t at>(
            std::integral_constant<std::uint32_t, at>) BITSPLIT_ALWAYS_INLINE_LAMBDA {
          const auto arranged = [](__m128i copies, auto high) BITSPLIT_ALWAYS_INLINE_LAMBDA {
            return _mm_shufflehi_epi16(
                _mm_shufflelo_epi16(copies, Lanes::shuffle(at, 0, decltype(high)::value)),
                Lanes::shuffle(at, 1, decltype(high)::value));
          };
          const auto column = [](auto field) BITSPLIT_ALWAYS_INLINE_LAMBDA {
            return Lanes::template column<at>(field);
          };
          using Lane = typename Lanes::Lane;
          static constexpr auto from_high =
              column([](const Lane&, std::uint32_t start, std::uint32_t place) {
                return static_cast<char>(Lanes::pair_byte(start + (place & ~1U)) >= 4 ? -1 : 0);
              });
          static constexpr auto lows = column([](const Lane& lane, std::uint32_t, std::uint32_t) {
            return static_cast<char>(lane.low);
          });
          static constexpr auto highs = column([](const Lane& lane, std::uint32_t, std::uint32_t) {
            return static_cast<char>(lane.high);
          });
          static constexpr auto below =
              column([](const Lane& lane, std::uint32_t, std::uint32_t) { return lane.below; });
          static constexpr auto separators =
              column([](const Lane& lane, std::uint32_t, std::uint32_t) {
                return static_cast<char>(lane.digit < 0 ? -1 : 0);
              });
          __m128i below_digits = vector_of<below>();
          if constexpr (separator_at_run_time) {
            below_digits = _mm_add_epi8(
                below_digits,
                _mm_and_si128(vector_of<separators>(), every_lane(run_time_separator)));
          }
          __m128i copies{};
          if constexpr (!Lanes::needs(at, true)) {
            copies = arranged(low_bytes, std::false_type{});
          } else if constexpr (!Lanes::needs(at, false)) {
            copies = arranged(high_bytes, std::true_type{});
          } else {
            const __m128i high = vector_of<from_high>();
            copies = _mm_or_si128(_mm_and_si128(high, arranged(high_bytes, std::true_type{})),
                                  _mm_andnot_si128(high, arranged(low_bytes, std::false_type{})));
          }
          __m128i text{};
          if constexpr (digit_bits == 1) {
            const __m128i mask = vector_of<lows>();
            text = _mm_sub_epi8(below_digits, _mm_cmpeq_epi8(_mm_and_si128(copies, mask), mask));
          } else {
            const __m128i digits =
                _mm_or_si128(_mm_and_si128(copies, vector_of<lows>()),
                             _mm_and_si128(_mm_srli_epi16(copies, 4), vector_of<highs>()));
            const __m128i gap = _mm_and_si128(_mm_cmpgt_epi8(digits, _mm_set1_epi8(9)),
                                              every_lane(static_cast<char>(letter_gap)));
            text = _mm_add_epi8(_mm_add_epi8(digits, below_digits), gap);
          }
          _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + Lanes::start_of(at)),  // NOLINT
                           text);
        };
    (write_piece(std::integral_constant<std::uint32_t, piece>{}), ...);
  }
  (std::make_integer_sequence<std::uint32_t, Lanes::pieces>{});
  return shifted_down<count * digit_bits>(value) == 0;
}

// Reading a grouped base-2 text: each lane less '0' (a digit) or the
// separator must be at most 1 (a digit) or 0; a digit lane that is 1 gives
// its weight, and psadbw adds up each 8 lanes' weights, those digits' bits
// as a number that pmuludq moves to its place in the value. The pieces are
// or-ed together, so the lanes that the last piece shares with the one
// before give the same bits twice.
template <std::uint32_t count, std::uint32_t group, char separator, typename Magnitude>
struct BinaryGroupReading {
  using Lanes = GroupLanes<1, count, group, separator, sizeof(Magnitude)>;
  static constexpr bool fits = Lanes::size >= 16 && count <= 8 * sizeof(Magnitude);

  // The lowest bit among the digits of `half` of `piece` (-1: none).
  static constexpr std::int32_t lowest_bit(std::uint32_t piece, std::uint32_t half) {
    std::int32_t lowest = -1;
    for (std::uint32_t lane = 8 * half; lane < 8 * half + 8; ++lane) {
      const std::int32_t digit = Lanes::lanes[Lanes::start_of(piece) + lane].digit;
      if (digit >= 0 && (lowest < 0 || digit < lowest)) {
        lowest = digit;
      }
    }
    return lowest;
  }
};

// The value of a grouped base-2 `text` of the format's size, or `misfit`
// if a character breaks the format. A prepared format gives its separator
// at run time, as when writing.
template <std::uint32_t count, std::uint32_t group, char separator,
          bool separator_at_run_time = false, typename Magnitude>
BITSPLIT_ALWAYS_INLINE inline std::uint64_t read_binary_groups(
    const char* text, bool& misfit, char run_time_separator = '\0') noexcept {
  using Reading = BinaryGroupReading<count, group, separator, Magnitude>;
  using Lanes = typename Reading::Lanes;
  __m128i low_bits = _mm_setzero_si128();   // bits 0 to 31 of the value
  __m128i high_bits = _mm_setzero_si128();  // bits 32 to 63, shifted down by 32
  __m128i misfits = _mm_setzero_si128();
  [&]<std::uint32_t... piece>(std::integer_sequence<std::uint32_t, piece...>)
      BITSPLIT_ALWAYS_INLINE_LAMBDA {
    const auto read_piece =
        [&]<std::uint32_t at>(
            std::integral_constant<std::uint32_t, at>) BITSPLIT_ALWAYS_INLINE_LAMBDA {
          using Lane = typename Lanes::Lane;
          static constexpr auto zeros =
              Lanes::template column<at>([](const Lane& lane, std::uint32_t, std::uint32_t) {
                return lane.digit >= 0 ? '0' : separator;
              });
          static constexpr auto highest =
              Lanes::template column<at>([](const Lane& lane, std::uint32_t, std::uint32_t) {
                return static_cast<char>(lane.digit >= 0);
              });
          static constexpr auto weights =
              Lanes::template column<at>([](const Lane& lane, std::uint32_t, std::uint32_t place) {
                const std::int32_t lowest = Reading::lowest_bit(at, place / 8);
                return lane.digit >= 0 ? static_cast<char>(
                                             1U << static_cast<std::uint32_t>(lane.digit - lowest))
                                       : '\0';
              });
          static constexpr auto separators =
              Lanes::template column<at>([](const Lane& lane, std::uint32_t, std::uint32_t) {
                return static_cast<char>(lane.digit < 0 ? -1 : 0);
              });
          constexpr auto shift = [](std::uint32_t half, bool high) {
            const std::int32_t lowest = Reading::lowest_bit(at, half);
            return lowest >= 0 && (lowest >= 32) == high
                       ? 1U << (static_cast<std::uint32_t>(lowest) % 32)
                       : 0U;
          };
          __m128i expected = vector_of<zeros>();
          if constexpr (separator_at_run_time) {
            expected = _mm_add_epi8(
                expected, _mm_and_si128(vector_of<separators>(), every_lane(run_time_separator)));
          }
          const __m128i digits = _mm_sub_epi8(load_sixteen(text + Lanes::start_of(at)), expected);
          // A bit above the lane's highest is a misfit.
          misfits = _mm_or_si128(misfits, _mm_andnot_si128(vector_of<highest>(), digits));
          const __m128i sums = _mm_sad_epu8(
              _mm_and_si128(_mm_sub_epi8(_mm_setzero_si128(), digits), vector_of<weights>()),
              _mm_setzero_si128());
          low_bits = _mm_or_si128(
              low_bits, _mm_mul_epu32(sums, _mm_set_epi32(0, static_cast<int>(shift(1, false)), 0,
                                                          static_cast<int>(shift(0, false)))));
          if constexpr (count > 32) {
            high_bits = _mm_or_si128(
                high_bits, _mm_mul_epu32(sums, _mm_set_epi32(0, static_cast<int>(shift(1, true)), 0,
                                                             static_cast<int>(shift(0, true)))));
          }
        };
    (read_piece(std::integral_constant<std::uint32_t, piece>{}), ...);
  }
  (std::make_integer_sequence<std::uint32_t, Lanes::pieces>{});
  misfit = _mm_movemask_epi8(_mm_cmpeq_epi8(misfits, _mm_setzero_si128())) != 0xffff;
  __m128i bits = _mm_or_si128(low_bits, _mm_slli_epi64(high_bits, 32));
  bits = _mm_or_si128(bits, _mm_unpackhi_epi64(bits, bits));
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(bits));
}

// Reading a grouped base-16 text of pairs, "dd:dd:dd:dd:dd:dd" and longer:
// 17 characters a piece, six pairs. SSE2 moves whole 16-bit lanes only, so
// the pairs that start at an odd place come from a second load one
// character on, where they start at an even one: lanes 0, 3 and 6 of the
// first load, 1, 4 and 7 of the second. A text of 7 or 8 pairs takes a
// second piece, ending with the text; the pairs that the two share give
// the same bytes, which are or-ed together. The same code serves a known
// format, whose count and separator fold, and a prepared one.
BITSPLIT_ALWAYS_INLINE constexpr bool is_hex_pairs(std::uint32_t count, std::uint32_t base,
                                                   std::uint32_t group) noexcept {
  return base == 16 && group == 2 && count % 2 == 0 && count >= 12 && count <= 16;
}

// The six bytes that the 17 characters at `chars` spell, the first the most
// significant; `fit` keeps its lanes set only where a digit or the
// separator is where it should be.
BITSPLIT_ALWAYS_INLINE inline std::uint64_t read_hex_pair_piece(const char* chars, char separator,
                                                                __m128i& fit) noexcept {
  const __m128i first = load_sixteen(chars);
  const __m128i pairs = _mm_or_si128(
      _mm_or_si128(
          _mm_and_si128(first, _mm_setr_epi16(-1, 0, 0, -1, 0, 0, -1, 0)),
          _mm_and_si128(load_sixteen(chars + 1), _mm_setr_epi16(0, -1, 0, 0, -1, 0, 0, -1))),
      _mm_setr_epi16(0, 0, 0x3030, 0, 0, 0x3030, 0, 0));  // "00" in the two lanes unused
  const __m128i separators =
      _mm_or_si128(_mm_cmpeq_epi8(first, every_lane(separator)),
                   _mm_setr_epi8(-1, -1, 0, -1, -1, 0, -1, -1, 0, -1, -1, 0, -1, -1, 0, -1));
  fit = _mm_and_si128(fit, _mm_and_si128(hex_digit_lanes(pairs), separators));
  const __m128i bytes = pair_values(hex_digit_values(pairs));
  // Lanes [2, 0, 1, 3 | 4, 6, 7, 5]: the pairs in order between two 0s,
  // which the byte swap puts in their places.
  const __m128i in_order = _mm_shufflehi_epi16(_mm_shufflelo_epi16(bytes, 0xd2), 0x78);
  return byte_swapped(
             static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(in_order, in_order)))) >>
         8U;
}

// The value of a base-16 `text` of `count` digits in pairs (is_hex_pairs),
// or `misfit` if a character breaks the format.
BITSPLIT_ALWAYS_INLINE inline std::uint64_t read_hex_pairs(const char* text, std::uint32_t count,
                                                           char separator, bool& misfit) noexcept {
  constexpr std::uint32_t piece_size = 17;
  const std::uint32_t size = grouped_size(count, 2);
  __m128i fit = _mm_set1_epi8(-1);
  std::uint64_t value = read_hex_pair_piece(text + size - piece_size, separator, fit);
  if (size > piece_size) {
    value |= read_hex_pair_piece(text, separator, fit) << (8 * (count / 2 - 6));
  }
  misfit = _mm_movemask_epi8(fit) != 0xffff;
  return value;
}

#endif  // BITSPLIT_HAS_VECTOR_WORDS

}  // namespace bitsplit::detail

#endif  // BITSPLIT_DETAIL_VECTOR_GROUPS_HPP
