#include "platform/utf8.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#define RT_UTF8_AVX2 1
#include <immintrin.h>
#endif

namespace rt {

namespace {

using Check = bool (*)(const unsigned char *p, std::size_t n);

bool bytewise(const unsigned char *p, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        // Most texts are mostly ASCII (numbers, codes, dates): pass eight such bytes at a time.
        if (n - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t more;
        unsigned char lo = 0x80, hi = 0xbf; // the range of the second byte
        if (c >= 0xc2 && c <= 0xdf) {
            more = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            more = 2;
            if (c == 0xe0)
                lo = 0xa0; // overlong
            else if (c == 0xed)
                hi = 0x9f; // surrogates
        } else if (c >= 0xf0 && c <= 0xf4) {
            more = 3;
            if (c == 0xf0)
                lo = 0x90; // overlong
            else if (c == 0xf4)
                hi = 0x8f; // beyond U+10FFFF
        } else {
            return false;
        }
        if (n - i <= more || p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (std::size_t k = 2; k <= more; ++k)
            if ((p[i + k] & 0xc0) != 0x80)
                return false;
        i += more + 1;
    }
    return true;
}

#ifdef RT_UTF8_AVX2

// 32 bytes at a time. Every byte is judged with the byte before it: three 16-entry tables, looked up
// by the earlier byte's high and low nibble and the byte's own high nibble, each list the faults that
// nibble allows, and a pair has a fault only where all three agree. What a pair cannot see, that a
// third or fourth byte must continue a lead two or three places back, is checked beside it.
constexpr std::uint8_t TooShort = 1 << 0;   // a lead not followed by a continuation
constexpr std::uint8_t TooLong = 1 << 1;    // a continuation after ASCII
constexpr std::uint8_t Overlong3 = 1 << 2;  // E0 80..9F
constexpr std::uint8_t TooLarge = 1 << 3;   // F4 90..BF, F5..FF 90..BF
constexpr std::uint8_t Surrogate = 1 << 4;  // ED A0..BF
constexpr std::uint8_t Overlong2 = 1 << 5;  // C0..C1 80..BF
constexpr std::uint8_t Overlong4 = 1 << 6;  // F0 80..8F, and F5..FF 80..8F
constexpr std::uint8_t TwoConts = 1 << 7;   // a continuation after a continuation
constexpr std::uint8_t Carry = TooShort | TooLong | TwoConts; // faults the low nibble has no say in

#define RT_UTF8_TABLE(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p)                                       \
    _mm256_setr_epi8(char(a), char(b), char(c), char(d), char(e), char(f), char(g), char(h), char(i),       \
                     char(j), char(k), char(l), char(m), char(n), char(o), char(p), char(a), char(b),       \
                     char(c), char(d), char(e), char(f), char(g), char(h), char(i), char(j), char(k),       \
                     char(l), char(m), char(n), char(o), char(p))

// Indices that move a 16-byte lane down by s bytes with zeros coming in: loaded from ShiftDown + s;
// from s = 16 on they give zeros only.
alignas(64) constexpr unsigned char ShiftDown[64] = {
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

// The n < 16 bytes at p in two words, zeros after them, without reading a byte beyond them.
inline void loadShort(const unsigned char *p, std::size_t n, std::uint64_t &lo, std::uint64_t &hi)
{
    lo = hi = 0;
    if (n >= 8) {
        std::memcpy(&lo, p, 8);
        std::uint64_t last;
        std::memcpy(&last, p + n - 8, 8);
        hi = last >> (8 * (16 - n) - 1) >> 1; // nothing when n is 8
    } else if (n >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        lo = first | (std::uint64_t(last) >> (8 * (8 - n)) << 32);
    } else if (n > 0) {
        lo = (p[0] | std::uint32_t(p[n >> 1]) << 8 | std::uint32_t(p[n - 1]) << 16) & ((1u << (8 * n)) - 1);
    }
}

// Bytes k to k + 16 of a text of n >= 16 bytes, zeros past its end, from a load that stays inside it:
// the zeros count as ASCII, so that a sequence cut short by the end is caught like one cut short by ASCII.
__attribute__((target("avx2"))) inline __m128i block16(const unsigned char *p, std::size_t n, std::size_t k)
{
    const std::size_t at = k < n - 16 ? k : n - 16;
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i *>(ShiftDown + (k - at))));
}

struct Stream
{
    __m256i prev;       // the block before
    __m256i error;      // any fault so far
    __m256i incomplete; // where the block before ends inside a sequence
};

__attribute__((target("avx2"))) inline void check(Stream &s, __m256i v)
{
    const __m256i byte1High = RT_UTF8_TABLE(TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong,
                                            TwoConts, TwoConts, TwoConts, TwoConts, TooShort | Overlong2, TooShort,
                                            TooShort | Overlong3 | Surrogate, TooShort | TooLarge | Overlong4);
    const __m256i byte1Low = RT_UTF8_TABLE(Carry | Overlong3 | Overlong2 | Overlong4, Carry | Overlong2, Carry, Carry,
                                           Carry | TooLarge, Carry | TooLarge | Overlong4, Carry | TooLarge | Overlong4,
                                           Carry | TooLarge | Overlong4, Carry | TooLarge | Overlong4,
                                           Carry | TooLarge | Overlong4, Carry | TooLarge | Overlong4,
                                           Carry | TooLarge | Overlong4, Carry | TooLarge | Overlong4,
                                           Carry | TooLarge | Overlong4 | Surrogate, Carry | TooLarge | Overlong4,
                                           Carry | TooLarge | Overlong4);
    const __m256i byte2High = RT_UTF8_TABLE(TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,
                                            TooLong | Overlong2 | TwoConts | Overlong3 | Overlong4,
                                            TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge,
                                            TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,
                                            TooLong | Overlong2 | TwoConts | Surrogate | TooLarge, TooShort, TooShort,
                                            TooShort, TooShort);
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    // The block shifted up by one, two and three bytes, the block before filling in.
    const __m256i joint = _mm256_permute2x128_si256(s.prev, v, 0x21);
    const __m256i prev1 = _mm256_alignr_epi8(v, joint, 15);
    const __m256i prev2 = _mm256_alignr_epi8(v, joint, 14);
    const __m256i prev3 = _mm256_alignr_epi8(v, joint, 13);
    __m256i pairs = _mm256_shuffle_epi8(byte1High, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble));
    pairs = _mm256_and_si256(pairs, _mm256_shuffle_epi8(byte1Low, _mm256_and_si256(prev1, nibble)));
    pairs = _mm256_and_si256(pairs, _mm256_shuffle_epi8(byte2High, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
    // A third byte after a lead of three or four bytes, a fourth after one of four: these must be
    // continuations after a continuation, and nothing else may be.
    const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(char(0xe0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(char(0xf0 - 0x80)));
    const __m256i required = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
    s.error = _mm256_or_si256(s.error, _mm256_xor_si256(pairs, required));
    // A lead in the last byte, a lead of three or four in the second last, one of four in the third last.
    const __m256i ends = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, char(0xf0 - 1), char(0xe0 - 1),
                                          char(0xc0 - 1));
    s.incomplete = _mm256_subs_epu8(v, ends);
    s.prev = v;
}

__attribute__((target("avx2"))) inline void step(Stream &s, __m256i v)
{
    if (_mm256_movemask_epi8(v) == 0) {
        // ASCII: right unless the block before left a sequence open.
        s.error = _mm256_or_si256(s.error, s.incomplete);
        s.incomplete = _mm256_setzero_si256();
        s.prev = v;
    } else {
        check(s, v);
    }
}

__attribute__((target("avx2"))) inline bool valid(const Stream &s)
{
    const __m256i any = _mm256_or_si256(s.error, s.incomplete);
    return _mm256_testz_si256(any, any);
}

__attribute__((target("avx2"))) bool avx2(const unsigned char *p, std::size_t n)
{
    Stream s{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    if (n < 16) {
        std::uint64_t lo, hi;
        loadShort(p, n, lo, hi);
        if (((lo | hi) & 0x8080808080808080ull) == 0)
            return true;
        check(s, _mm256_zextsi128_si256(_mm_set_epi64x(std::int64_t(hi), std::int64_t(lo))));
        return valid(s);
    }
    // Most texts: up to 32 bytes as one block, up to 64 as two, whatever their length within that, so
    // that lengths that differ from one text to the next cost few mispredicted branches.
    const __m256i a = _mm256_set_m128i(block16(p, n, 16), _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
    if (n <= 32) {
        if (_mm256_movemask_epi8(a) == 0)
            return true;
        check(s, a);
        return valid(s);
    }
    if (n <= 64) {
        const __m256i b = _mm256_set_m128i(block16(p, n, 48), block16(p, n, 32));
        if (_mm256_movemask_epi8(_mm256_or_si256(a, b)) == 0)
            return true;
        check(s, a);
        check(s, b);
        return valid(s);
    }
    std::size_t i = 0;
    for (; n - i >= 32; i += 32)
        step(s, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i)));
    if (i < n)
        step(s, _mm256_set_m128i(block16(p, n, i + 16), block16(p, n, i)));
    return valid(s);
}

#undef RT_UTF8_TABLE

#endif

Check pick()
{
#ifdef RT_UTF8_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return avx2;
#endif
    return bytewise;
}

// Constant-initialised, so that a check run while other files are still being initialised finds it;
// the first call picks the check for this processor.
bool resolve(const unsigned char *p, std::size_t n);
std::atomic<Check> chosen{resolve};

bool resolve(const unsigned char *p, std::size_t n)
{
    const Check check = pick();
    chosen.store(check, std::memory_order_relaxed);
    return check(p, n);
}

} // namespace

bool isValidUtf8(std::string_view text)
{
    return chosen.load(std::memory_order_relaxed)(reinterpret_cast<const unsigned char *>(text.data()), text.size());
}

bool isValidUtf8Bytewise(std::string_view text)
{
    return bytewise(reinterpret_cast<const unsigned char *>(text.data()), text.size());
}

bool isValidUtf8Vectorised()
{
    return pick() != bytewise;
}

} // namespace rt
