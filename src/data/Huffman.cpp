#include "data/Huffman.h"

#include "platform/ProgramError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

// The packed-file format.
//
// "HE3" (packed): "HE3" CR, checksum (xor of the unpacked bytes), unpacked
// length (int32), n (int16), n pairs (value, code length), the code bits of
// those values in table order, then the data bits starting in a fresh byte.
// Bits fill a byte from weight 1 to weight 128. The codes are those of the
// packer's own tree (not canonical) and are stored bit for bit.
// "HE0" (stored): "HE0" CR followed by the bytes unchanged.
//
// The packer below is table driven (a code word per byte value poured into a
// 64-bit accumulator) and the unpacker looks several bits up at once in a
// table built from the stored tree; both produce exactly what the bit-by-bit
// definition produces.

namespace {

// Numbers of the errors the run time would have raised.
constexpr long kOverflow = 6;
constexpr long kOutOfMemory = 7;
constexpr long kSubscriptOutOfRange = 9;
constexpr long kFileAccess = 75;

const QString kIdentificationError = QStringLiteral(
    "The data either was not compressed with HE3 or is corrupt (identification string not found)");
const QString kChecksumError
    = QStringLiteral("The data might be corrupted (checksum did not match expected value)");
const QString kSourceMissing = QStringLiteral("Source file does not exist");

// One node of the code tree. Packer and unpacker hold at most 512 of them
// (256 leaves and 255 inner nodes).
struct CodeTreeNode {
    qint16 ParentIndex;
    qint16 OneChild;
    qint16 ZeroChild;
    qint16 NodeValue;
    qint32 Weight;
};
constexpr int kMaxNodes = 512;

// One byte value's code, one byte per bit, first (root-side) bit first.
struct BitCode {
    quint8 BitCount = 0;
    quint8 Bits[255];
};

[[noreturn]] void corrupt(const QString& what)
{
    throw ProgramError(QStringLiteral("clsHuffman.DecodeByte()"),
        QStringLiteral("The packed data is corrupt (%1)").arg(what), kSubscriptOutOfRange);
}

[[noreturn]] void overflow()
{
    throw ProgramError(QStringLiteral("clsHuffman.EncodeByte()"), QStringLiteral("Overflow"), kOverflow);
}

[[noreturn]] void outOfMemory(const QString& source)
{
    throw ProgramError(source, QStringLiteral("Out of memory"), kOutOfMemory);
}

// A progress value: rounded to the nearest whole number, halves to even.
int progressValue(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

// Stores the codes of the leaves under Node; Code is the code so far.
void AssignCodes(const CodeTreeNode* Tree, qint16 Node, BitCode Code, BitCode* ByteCodes)
{
    const CodeTreeNode& n = Tree[Node];
    if (n.NodeValue >= 0) {
        ByteCodes[n.NodeValue] = Code;
        return;
    }
    // Code is this call's own copy: both branches extend it in place.
    if (Code.BitCount == 255)
        overflow();
    const quint8 at = Code.BitCount++;
    Code.Bits[at] = 0;
    AssignCodes(Tree, n.ZeroChild, Code, ByteCodes);
    Code.Bits[at] = 1;
    AssignCodes(Tree, n.OneChild, Code, ByteCodes);
}

// Adds the path of Value's code to the unpacker's tree, appending the nodes
// it lacks. Codes that clash (one a prefix of another, or two the same) and
// trees needing more than 512 nodes are refused.
void AddCodeToTree(CodeTreeNode* Tree, qint32& NodeCount, int Value, const BitCode& Code)
{
    qint16 node = 0;
    for (int b = 0; b < Code.BitCount; ++b) {
        if (Tree[node].NodeValue >= 0)
            corrupt(QStringLiteral("two codes of the code table clash"));
        qint16& link = Code.Bits[b] ? Tree[node].OneChild : Tree[node].ZeroChild;
        if (link < 0) {
            if (NodeCount >= kMaxNodes)
                corrupt(QStringLiteral("the code table needs more than 512 tree nodes"));
            Tree[NodeCount] = {node, -1, -1, -1, 0};
            link = static_cast<qint16>(NodeCount++);
        }
        node = link;
    }
    CodeTreeNode& end = Tree[node];
    if (end.NodeValue >= 0 || end.OneChild >= 0 || end.ZeroChild >= 0)
        corrupt(QStringLiteral("two codes of the code table clash"));
    end.NodeValue = static_cast<qint16>(Value);
}

// The packer's codes for the counts: leaves in ascending order of value,
// then the merges, the codes read from the root (the last node appended).
void MakeCodes(const qint32* ByteCounts, BitCode* ByteCodes)
{
        CodeTreeNode tree[kMaxNodes];
    int nodeCount = 0;
    for (int v = 0; v < 256; ++v)
        if (ByteCounts[v] > 0)
            tree[nodeCount++] = {-1, -1, -1, static_cast<qint16>(v), ByteCounts[v]};
    const int leaves = nodeCount;
    for (int m = 0; m < leaves - 1; ++m) {
        int F = -1, S = -1;
        qint32 WF = 0, WS = 0;
        for (int j = 0; j < nodeCount; ++j) {
            if (tree[j].ParentIndex != -1)
                continue;
            const qint32 w = tree[j].Weight;
            if (F < 0) {
                F = j;
                WF = w;
            } else if (S < 0) {
                S = j;
                WS = w;
            } else if (w < WF) {
                if (w < WS && WF < WS) {
                    S = j;
                    WS = w;
                } else {
                    F = j;
                    WF = w;
                }
            } else if (w < WS) {
                S = j;
                WS = w;
            }
        }
        tree[nodeCount] = {-1, static_cast<qint16>(S), static_cast<qint16>(F), -1, WF + WS};
        tree[F].ParentIndex = tree[S].ParentIndex = static_cast<qint16>(nodeCount);
        ++nodeCount;
    }

    AssignCodes(tree, static_cast<qint16>(nodeCount - 1), BitCode{}, ByteCodes);
}

// True when the file's length can be read.
bool CheckFileExists(const QString& Path)
{
    const QFileInfo fi(Path);
    return fi.exists() && fi.isFile();
}

quint8 xorBytes(const uchar* p, qsizetype n)
{
    quint64 acc = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        acc ^= w;
    }
    acc ^= acc >> 32;
    acc ^= acc >> 16;
    acc ^= acc >> 8;
    quint8 x = static_cast<quint8>(acc);
    for (; i < n; ++i)
        x ^= p[i];
    return x;
}

// ---- packer --------------------------------------------------------------

// A code word ready for the accumulator: bits in output order from bit 0
// (low 56 bits) and the length in the top 8 bits. Codes longer than 56 bits
// are written through the long path.
constexpr int kMaxFastCode = 56;
inline quint64 fastWord(quint64 e) { return e & ((quint64(1) << 56) - 1); }
inline unsigned fastLen(quint64 e) { return static_cast<unsigned>(e >> 56); }

struct BitSink {
    uchar* out;
    quint64 acc = 0;
    unsigned bits = 0; // bits waiting in acc, at most 7 between calls
};

// Writes the whole bytes of the accumulator (8 bytes are stored, so the
// buffer keeps 8 spare bytes at its end) and keeps the partial byte.
inline void flush(uchar*& out, quint64& acc, unsigned& bits)
{
    std::memcpy(out, &acc, 8);
    out += bits >> 3;
    acc >>= (bits & 56u);
    bits &= 7u;
}

inline void putBits(BitSink& s, quint64 word, unsigned len) // len <= 56
{
    s.acc |= word << s.bits;
    s.bits += len;
    flush(s.out, s.acc, s.bits);
}

void putLongCode(BitSink& s, const BitCode& code)
{
    for (unsigned b = 0; b < code.BitCount; b += 32) {
        const unsigned len = std::min(32u, unsigned(code.BitCount) - b);
        quint64 w = 0;
        for (unsigned j = 0; j < len; ++j)
            w |= quint64(code.Bits[b + j]) << j;
        putBits(s, w, len);
    }
}

// Codes every byte of [in, in + n) when all codes are at most 56 / K bits
// long, so that K codes fit into the accumulator between two flushes.
template <int K>
void encodeRun(BitSink& s, const uchar* in, qsizetype n, const quint64* table)
{
    uchar* out = s.out;
    quint64 acc = s.acc;
    unsigned bits = s.bits;
    qsizetype i = 0;
    for (; i + K <= n; i += K) {
        for (int j = 0; j < K; ++j) {
            const quint64 e = table[in[i + j]];
            acc |= fastWord(e) << bits;
            bits += fastLen(e);
        }
        flush(out, acc, bits);
    }
    for (; i < n; ++i) {
        const quint64 e = table[in[i]];
        acc |= fastWord(e) << bits;
        bits += fastLen(e);
        flush(out, acc, bits);
    }
    s.out = out;
    s.acc = acc;
    s.bits = bits;
}

// Any code lengths, codes over 56 bits through the long path.
void encodeRunLong(BitSink& s, const uchar* in, qsizetype n, const quint64* table, const BitCode* codes)
{
    for (qsizetype i = 0; i < n; ++i) {
        const quint64 e = table[in[i]];
        if (fastLen(e) <= kMaxFastCode && fastLen(e) != 0)
            putBits(s, fastWord(e), fastLen(e));
        else
            putLongCode(s, codes[in[i]]);
    }
}

// ---- unpacker ------------------------------------------------------------

// Decoding table: the next kLookupBits bits of the data (first bit in bit 0)
// give up to three whole codes at once.
//   bits 0-5  bits taken by the codes found
//   bits 6-7  number of codes found (1 to 3)
//   bits 8-31 their byte values, first in bits 8-15
// An entry with no code found is either 0 (a missing branch within the
// looked-up bits: walk bit by bit from the root) or carries kContinue, the
// bits taken (kLookupBits) and, in bits 8-17, the inner node reached, where
// the bit walk of a long code goes on.
constexpr int kLookupBits = 12;
constexpr quint32 kLookupMask = (1u << kLookupBits) - 1;
constexpr quint32 kContinue = 1u << 31;

inline bool hasCodes(quint32 e) { return (e & 0xC0) != 0; }
inline unsigned codesIn(quint32 e) { return (e >> 6) & 3; }
inline unsigned bitsIn(quint32 e) { return e & 63; }

// Up to four lookups from one load of the bits, each writing its codes at
// out + produced (4 bytes stored, codesIn(e) kept). Returns how many lookups
// gave codes; below four, e is the entry that gave none.
inline int decodeLookups(const quint32* lookup, quint64 w, uchar* out, qint64& produced, unsigned& taken, quint32& e)
{
    int k = 0;
    for (; k < 4; ++k) {
        e = lookup[w & kLookupMask];
        if (!hasCodes(e))
            break;
        const quint32 v = e >> 8;
        std::memcpy(out + produced, &v, 4);
        produced += codesIn(e);
        w >>= bitsIn(e);
        taken += bitsIn(e);
    }
    return k;
}

void buildLookup(const CodeTreeNode* tree, quint32* table)
{
    for (quint32 pattern = 0; pattern <= kLookupMask; ++pattern) {
        int node = 0;
        int count = 0;
        int taken = 0;
        quint32 values = 0;
        bool missing = false;
        for (int b = 0; b < kLookupBits; ++b) {
            const int child = ((pattern >> b) & 1) ? tree[node].OneChild : tree[node].ZeroChild;
            if (child < 0) {
                missing = true;
                break;
            }
            node = child;
            if (tree[node].NodeValue >= 0) {
                values |= quint32(tree[node].NodeValue) << (8 * count);
                ++count;
                taken = b + 1;
                node = 0;
                if (count == 3)
                    break;
            }
        }
        if (count > 0)
            table[pattern] = quint32(taken) | (quint32(count) << 6) | (values << 8);
        else if (!missing)
            table[pattern] = kContinue | quint32(kLookupBits) | (quint32(node) << 8);
        else
            table[pattern] = 0;
    }
}

// The length of the first code in the next kLookupBits bits of the data, 0
// when it is longer or the bits lead to a missing branch (walked bit by bit).
void buildFirstCodes(const CodeTreeNode* tree, quint8* table)
{
    for (quint32 pattern = 0; pattern <= kLookupMask; ++pattern) {
        int node = 0;
        table[pattern] = 0;
        for (int b = 0; b < kLookupBits; ++b) {
            node = ((pattern >> b) & 1) ? tree[node].OneChild : tree[node].ZeroChild;
            if (node < 0)
                break;
            if (tree[node].NodeValue >= 0) {
                table[pattern] = quint8(b + 1);
                break;
            }
        }
    }
}

constexpr int kMissingBranch = -1;
constexpr int kBitsEnded = -2;

// The data bits and the tree, read (never written) by the decoding threads.
struct DataBits {
    const uchar* data;
    qint64 length; // bytes
    quint64 bits;  // length * 8
    const CodeTreeNode* tree;
    const quint32* lookup;
    const quint8* firstCode = nullptr; // see buildFirstCodes; none: bit by bit

    // One code, bit by bit, from Node on; Pos moves past every bit taken.
    // Returns the byte value, kMissingBranch or kBitsEnded.
    int walk(quint64& pos, int node) const
    {
        for (;;) {
            if (pos >= bits)
                return kBitsEnded;
            const int bit = (data[pos >> 3] >> (pos & 7)) & 1;
            ++pos;
            node = bit ? tree[node].OneChild : tree[node].ZeroChild;
            if (node < 0)
                return kMissingBranch;
            if (tree[node].NodeValue >= 0)
                return tree[node].NodeValue;
        }
    }

    // The code whose lookup entry E found none: a long code goes on from the
    // node reached, anything else is walked from the root.
    int finish(quint64& pos, quint32 e) const
    {
        if (e & kContinue) {
            pos += kLookupBits;
            return walk(pos, int((e >> 8) & 0x3FF));
        }
        return walk(pos, 0);
    }

    // Whether a whole 8-byte load at Pos lies inside the data.
    bool canLoad(quint64 pos) const { return qint64(pos >> 3) + 8 <= length; }
    quint64 load(quint64 pos) const
    {
        quint64 w;
        std::memcpy(&w, data + (pos >> 3), 8);
        return w >> (pos & 7); // 57 bits at least
    }
};

[[noreturn]] void walkFailed(int why)
{
    if (why == kMissingBranch)
        corrupt(QStringLiteral("a data bit leads to a missing branch of the code tree"));
    corrupt(QStringLiteral("its data bits end before the unpacked length is reached"));
}

// Where the walk is, for the progress of the unpacker: Pass(pos) is called
// whenever the walk has gone beyond Threshold.
struct Checkpoints {
    quint64 threshold = ~quint64(0);
    std::function<void(quint64)> pass;
    void reached(quint64 pos)
    {
        if (pos > threshold)
            pass(pos);
    }
};

// A walk failed at Pos: the data bytes it went through are passed (all of
// them when the bits ended), then the error is thrown. Pos is left past the
// last byte passed, for a caller that reports the progress itself.
[[noreturn]] void failAt(quint64& pos, int why, Checkpoints& cp)
{
    if (why == kBitsEnded)
        ++pos;
    cp.reached(pos);
    walkFailed(why);
}

// Decodes exactly Count codes from Pos into Out. Throws on corrupt data
// (after telling Checkpoints how far the walk went).
void decodeCodes(const DataBits& d, quint64& pos, uchar* out, qint64 count, Checkpoints& cp)
{
    // Everything the loop touches is held locally: the stores through Out
    // could otherwise alias it and force reloads.
    const quint32* const lookup = d.lookup;
    const uchar* const data = d.data;
    const qint64 lastLoad = d.length - 8; // last byte index an 8-byte load may start at
    quint64 at = pos;
    quint64 threshold = cp.threshold;
    qint64 produced = 0;
    auto fail = [&](int why) {
        pos = at;
        failAt(pos, why, cp);
    };
    auto reached = [&] {
        if (at > threshold) {
            cp.pass(at);
            threshold = cp.threshold;
        }
    };
    while (produced < count) {
        // Four lookups from one load (48 of its 57 bits at most), up to three
        // codes each, while the load lies inside the data and at least 16
        // codes are still to come (each lookup stores 4 bytes).
        while (produced + 16 <= count && qint64(at >> 3) <= lastLoad) {
            quint64 w;
            std::memcpy(&w, data + (at >> 3), 8);
            w >>= (at & 7);
            unsigned taken = 0;
            quint32 e = 0;
            auto take = [&] {
                const quint32 v = e >> 8;
                std::memcpy(out + produced, &v, 4);
                produced += codesIn(e);
                w >>= bitsIn(e);
                taken += bitsIn(e);
            };
            bool stuck = true;
            do {
                e = lookup[w & kLookupMask];
                if (!hasCodes(e))
                    break;
                take();
                e = lookup[w & kLookupMask];
                if (!hasCodes(e))
                    break;
                take();
                e = lookup[w & kLookupMask];
                if (!hasCodes(e))
                    break;
                take();
                e = lookup[w & kLookupMask];
                if (!hasCodes(e))
                    break;
                take();
                stuck = false;
            } while (false);
            at += taken;
            if (stuck) {
                const int v = d.finish(at, e);
                if (v < 0)
                    fail(v);
                out[produced++] = static_cast<uchar>(v);
            }
            reached();
        }
        if (produced >= count)
            break;
        const int v = d.walk(at, 0);
        if (v < 0)
            fail(v);
        out[produced++] = static_cast<uchar>(v);
        reached();
    }
    pos = at;
}

// ---- the unpacker on several threads --------------------------------------
//
// The data bits are cut into pieces at byte boundaries. A decoder started at
// a piece's first bit may start inside a code, but a Huffman decoder soon
// falls into step with the true code boundaries. So:
//   1. each piece but the first records the positions after its first codes,
//      decoded from its first bit;
//   2. each piece but the last counts its codes from its first bit (the first
//      piece from bit 0, where the codes truly start) across the next piece's
//      first bit, until it reaches a position the next piece recorded: from
//      there on both decoders agree, so that position is a true code boundary
//      and the next piece's true start;
//   3. the counts give each piece's place in the result, and every piece
//      decodes its own codes from its true start.
// Whenever step 2 finds no common position or meets corrupt bits, the data is
// decoded in one piece instead, so results and errors are always those of
// the walk from bit 0.
//
// Each thread works on several pieces ("lanes") at once, a round of lookups
// for each in turn, so that the processor overlaps their table lookups.

constexpr qint64 kMinPieceBytes = qint64(1) << 20;
constexpr int kLanes = 4;
constexpr int kMaxThreads = 16;
constexpr int kRecordedCodes = 4096;

// The positions after each of the first codes decoded from Pos (Pos first).
void recordPositions(const DataBits& d, quint64 pos, std::vector<quint64>& list)
{
    list.clear();
    list.push_back(pos);
    while (int(list.size()) <= kRecordedCodes) {
        if (d.firstCode && d.canLoad(pos)) {
            const unsigned len = d.firstCode[d.load(pos) & kLookupMask];
            if (len > 0) {
                pos += len;
                list.push_back(pos);
                continue;
            }
        }
        if (d.walk(pos, 0) < 0)
            break;
        list.push_back(pos);
    }
}

// Step 2 for one piece.
struct alignas(64) PieceCount { // one cache line each: threads write them side by side
    quint64 at = 0;     // where the count has got to
    qint64 codes = 0;   // codes counted from the piece's first bit
    quint64 target = 0; // the next piece's first bit
    bool failed = false;
    bool ok = false;
    quint64 end = 0;    // the first recorded position of the next piece reached
    qint64 index = 0;   // its index in the next piece's list
};

// Whole lookups while even a long code after a round ends before the target.
constexpr quint64 kCountMargin = 4 * kLookupBits + 256;

void countLanes(const DataBits& d, PieceCount* lanes, int n)
{
    const quint32* const lookup = d.lookup;
    for (;;) {
        int active = 0;
        for (int l = 0; l < n; ++l) {
            PieceCount& c = lanes[l];
            if (c.failed || c.at + kCountMargin >= c.target || !d.canLoad(c.at))
                continue;
            ++active;
            quint64 w = d.load(c.at);
            unsigned taken = 0;
            qint64 codes = 0;
            quint32 e = 0;
            int k = 0;
            for (; k < 4; ++k) {
                e = lookup[w & kLookupMask];
                if (!hasCodes(e))
                    break;
                codes += codesIn(e);
                w >>= bitsIn(e);
                taken += bitsIn(e);
            }
            quint64 at = c.at + taken;
            if (k < 4) {
                if (d.finish(at, e) < 0) {
                    c.failed = true;
                    continue;
                }
                ++codes;
            }
            c.at = at;
            c.codes += codes;
        }
        if (!active)
            break;
    }
}

// Finishes step 2 for a piece: up to the target code by code, then on until
// a position of Next.
void countToNext(const DataBits& d, PieceCount& c, const std::vector<quint64>& next)
{
    if (c.failed)
        return;
    quint64 pos = c.at;
    qint64 n = c.codes;
    while (pos < c.target) {
        if (d.walk(pos, 0) < 0)
            return;
        ++n;
    }
    qint64 k = 0;
    const qint64 size = qint64(next.size());
    for (;;) {
        while (k < size && next[k] < pos)
            ++k;
        if (k == size)
            return;
        if (next[k] == pos) {
            c.ok = true;
            c.codes = n;
            c.end = pos;
            c.index = k;
            return;
        }
        if (d.walk(pos, 0) < 0)
            return;
        ++n;
    }
}

// Step 3 for one piece.
struct alignas(64) PieceDecode { // one cache line each, as above
    quint64 at = 0;
    qint64 produced = 0;
    qint64 count = 0;
    uchar* out = nullptr;
    bool stopped = false;
    std::exception_ptr error;
};

void decodeLanes(const DataBits& d, PieceDecode* lanes, int n)
{
    const quint32* const lookup = d.lookup;
    for (;;) {
        int active = 0;
        for (int l = 0; l < n; ++l) {
            PieceDecode& p = lanes[l];
            if (p.stopped || p.produced + 16 > p.count || !d.canLoad(p.at))
                continue;
            ++active;
            uchar* const out = p.out;
            qint64 produced = p.produced;
            unsigned taken = 0;
            quint32 e = 0;
            const int k = decodeLookups(lookup, d.load(p.at), out, produced, taken, e);
            quint64 at = p.at + taken;
            if (k < 4) {
                quint64 walked = at;
                const int v = d.finish(walked, e);
                if (v < 0) {
                    // Left to the one-lane decoder that follows the rounds,
                    // which walks this code again from its first bit and throws.
                    p.at = at;
                    p.produced = produced;
                    p.stopped = true;
                    continue;
                }
                out[produced++] = static_cast<uchar>(v);
                at = walked;
            }
            p.at = at;
            p.produced = produced;
        }
        if (!active)
            break;
    }
}

// Runs Work(0) .. Work(Threads - 1) on threads of their own and waits for
// them; what cannot get a thread runs on the caller's.
template <class Work>
void runGroups(int threads, const Work& work)
{
    std::vector<std::jthread> workers;
    workers.reserve(threads);
    int t = 0;
    try {
        for (; t < threads; ++t)
            workers.emplace_back(work, t);
    } catch (const std::system_error&) {
        for (; t < threads; ++t)
            work(t);
    }
}

// Decodes Count codes in pieces on several threads; false when the data is
// too small for that or the pieces cannot be joined (the caller then decodes
// in one piece). Errors are thrown as the one-piece walk would throw them.
bool decodeInPieces(const DataBits& d, uchar* out, qint64 count, quint64& pos, Checkpoints& cp)
{
    const unsigned hw = std::thread::hardware_concurrency();
    const int pieces = int(std::min<qint64>(
        qint64(std::clamp<unsigned>(hw, 1, kMaxThreads)) * kLanes, d.length / kMinPieceBytes));
    if (pieces < 2)
        return false;
    const int threads = (pieces + kLanes - 1) / kLanes;
    auto group = [&](int t) { return std::pair(t * kLanes, std::min(pieces, (t + 1) * kLanes)); };

    std::vector<quint64> first(pieces + 1);
    for (int j = 0; j < pieces; ++j)
        first[j] = quint64(d.length * j / pieces) * 8;
    first[pieces] = d.bits;

    // Steps 1 and 2.
    std::vector<std::vector<quint64>> lists(pieces);
    for (auto& l : lists)
        l.reserve(kRecordedCodes + 1);
    runGroups(threads, [&](int t) {
        const auto [a, b] = group(t);
        for (int j = std::max(a, 1); j < b; ++j)
            recordPositions(d, first[j], lists[j]);
    });
    std::vector<PieceCount> counts(pieces);
    for (int j = 0; j + 1 < pieces; ++j) {
        counts[j].at = first[j];
        counts[j].target = first[j + 1];
    }
    runGroups(threads, [&](int t) {
        const auto [a, b] = group(t);
        const int last = std::min(b, pieces - 1);
        if (last <= a)
            return;
        countLanes(d, counts.data() + a, last - a);
        for (int j = a; j < last; ++j)
            countToNext(d, counts[j], lists[j + 1]);
    });

    // Each piece's true start, its codes and its place in the result.
    std::vector<PieceDecode> parts(pieces);
    qint64 placed = 0;
    for (int j = 0; j < pieces; ++j) {
        if (j + 1 < pieces && !counts[j].ok)
            return false;
        const qint64 skipped = j == 0 ? 0 : counts[j - 1].index;
        qint64 codes = count - placed; // the last piece runs to the end
        if (j + 1 < pieces) {
            if (skipped > counts[j].codes)
                return false;
            codes = std::min(codes, counts[j].codes - skipped);
        }
        parts[j].at = j == 0 ? 0 : counts[j - 1].end;
        parts[j].count = std::max<qint64>(codes, 0);
        parts[j].out = out + placed;
        placed += parts[j].count;
    }

    // Step 3.
    runGroups(threads, [&](int t) {
        const auto [a, b] = group(t);
        decodeLanes(d, parts.data() + a, b - a);
        for (int j = a; j < b; ++j) {
            PieceDecode& p = parts[j];
            Checkpoints none;
            try {
                decodeCodes(d, p.at, p.out + p.produced, p.count - p.produced, none);
            } catch (...) {
                p.error = std::current_exception();
            }
        }
    });
    for (const PieceDecode& p : parts) {
        if (p.count == 0)
            continue;
        // A failed walk leaves At where the one-piece walk would have got to.
        cp.reached(p.at);
        if (p.error)
            std::rethrow_exception(p.error);
        pos = p.at;
    }
    return true;
}

// The packed header after the identification string: the xor checksum, the
// unpacked length and the number of code table entries. The checks run in
// the order the unpacker has always made them; for an unpacked length of 0
// only the length is read.
struct PackedHeader {
    quint8 checksum = 0;
    qint32 L = 0;
    qint16 n = 0;
    qint64 tableEnd = 11;
};

PackedHeader readPackedHeader(const uchar* head, qint64 M)
{
    if (M < 11)
        corrupt(QStringLiteral("shorter than its header"));
    PackedHeader h;
    h.checksum = head[4];
    h.L = static_cast<qint32>(quint32(head[5]) | quint32(head[6]) << 8 | quint32(head[7]) << 16
        | quint32(head[8]) << 24);
    h.n = static_cast<qint16>(quint16(head[9]) | quint16(head[10]) << 8);
    if (h.L < 0)
        corrupt(QStringLiteral("a negative unpacked length"));
    // The packer writes empty data in the stored form, so a packed header
    // declaring nothing to unpack is empty only when nothing follows it.
    if (h.L == 0) {
        if (M > 11)
            corrupt(QStringLiteral("an unpacked length of 0 with data after its header"));
        return h;
    }
    if (h.n <= 0)
        corrupt(QStringLiteral("an empty code table"));
    h.tableEnd = 11 + 2 * qint64(h.n);
    if (h.tableEnd > M)
        corrupt(QStringLiteral("shorter than its code table"));
    return h;
}

// The code lengths of the code table, the total of its code bits and the
// shortest code; a later entry for a value replaces an earlier one.
struct CodeLengths {
    int lengths[256] = {};
    qint64 T = 0;
    int minLen = 256;
    qint64 dataStartIndex = 0;
};

void readCodeLengths(const uchar* table, const PackedHeader& h, qint64 M, CodeLengths& c)
{
    for (int i = 0; i < h.n; ++i) {
        const int value = table[2 * i];
        const int length = table[2 * i + 1];
        if (length == 0)
            corrupt(QStringLiteral("a code length of 0"));
        c.lengths[value] = length;
    }
    // Code bits, for the values in ascending order.
    for (int v = 0; v < 256; ++v)
        if (c.lengths[v] > 0) {
            c.T += c.lengths[v];
            c.minLen = std::min(c.minLen, c.lengths[v]);
        }
    c.dataStartIndex = h.tableEnd + (c.T + 7) / 8;
    if (c.dataStartIndex > M)
        corrupt(QStringLiteral("shorter than its code bits"));
}

// Builds the code tree from the code lengths and the code bits.
void buildCodeTree(const CodeLengths& c, const uchar* codeBits, CodeTreeNode* tree, qint32& nodeCount)
{
    tree[0] = {-1, -1, -1, -1, 0};
    nodeCount = 1;
    qint64 bit = 0;
    for (int v = 0; v < 256; ++v) {
        if (c.lengths[v] == 0)
            continue;
        BitCode code;
        code.BitCount = static_cast<quint8>(c.lengths[v]);
        for (int j = 0; j < c.lengths[v]; ++j, ++bit)
            code.Bits[j] = (codeBits[bit >> 3] >> (bit & 7)) & 1;
        AddCodeToTree(tree, nodeCount, v, code);
    }
}

} // namespace

clsHuffman::clsHuffman(QObject* parent)
    : QObject(parent)
{
}

void clsHuffman::RaiseProgress(int& Last, int Procent)
{
    if (Procent == Last)
        return;
    Last = Procent;
    emit Progress(Procent);
}

QByteArray clsHuffman::EncodeByte(const QByteArray& bytes)
{
    if (bytes.size() > INT_MAX)
        overflow();
    const qint32 N = static_cast<qint32>(bytes.size());
    if (N == 0)
        return QByteArrayLiteral("HE0\r");
    const uchar* in = reinterpret_cast<const uchar*>(bytes.constData());
    int last = 0;

    try {
        // Counting, progress 0 to 7 after every 1000th byte.
        qint32 ByteCounts[256] = {};
        {
            quint32 c[4][256] = {};
            for (qint64 s = 0; s < N; s += 1000) { // 64-bit: s + 1000 may pass INT_MAX
                const qint64 e = std::min<qint64>(N, s + 1000);
                qint64 i = s;
                for (; i + 4 <= e; i += 4) {
                    ++c[0][in[i]];
                    ++c[1][in[i + 1]];
                    ++c[2][in[i + 2]];
                    ++c[3][in[i + 3]];
                }
                for (; i < e; ++i)
                    ++c[0][in[i]];
                RaiseProgress(last, progressValue(double(s) / double(N) * 7));
            }
            for (int v = 0; v < 256; ++v)
                ByteCounts[v] = static_cast<qint32>(c[0][v] + c[1][v] + c[2][v] + c[3][v]);
        }

        BitCode ByteCodes[256];
        MakeCodes(ByteCounts, ByteCodes);

        // Size of the data bits and the choice of form.
        qint64 B = 0;
        for (int v = 0; v < 256; ++v)
            if (ByteCounts[v] > 0)
                B += qint64(ByteCounts[v]) * ByteCodes[v].BitCount;
        // B is never stored (the header holds N): it may pass 2^31 bits.
        const qint64 D = (B + 7) / 8;
        if (D == 0 || D > N) {
            QByteArray stored;
            stored.reserve(4 + N);
            stored.append("HE0\r", 4).append(bytes);
            return stored;
        }

        // Checksum, progress 7 to 12 after every 10000th byte.
        quint8 checksum = 0;
        for (qint64 s = 0; s < N; s += 10000) {
            const qint64 e = std::min<qint64>(N, s + 10000);
            checksum ^= xorBytes(in + s, e - s);
            RaiseProgress(last, progressValue(double(s) / double(N) * 5 + 7));
        }

        int n = 0;
        qint64 T = 0;
        int maxLen = 0;
        for (int v = 0; v < 256; ++v)
            if (ByteCodes[v].BitCount > 0 && ByteCounts[v] > 0) {
                ++n;
                T += ByteCodes[v].BitCount;
                maxLen = std::max(maxLen, int(ByteCodes[v].BitCount));
            }
        const qint64 total = 11 + 2 * qint64(n) + (T + 7) / 8 + D;
        QByteArray packed(total + 8, Qt::Uninitialized);
        uchar* out = reinterpret_cast<uchar*>(packed.data());

        // Header and code table.
        std::memcpy(out, "HE3\r", 4);
        out[4] = checksum;
        const quint32 len = static_cast<quint32>(N);
        for (int b = 0; b < 4; ++b)
            out[5 + b] = static_cast<uchar>(len >> (8 * b));
        out[9] = static_cast<uchar>(n & 0xFF);
        out[10] = static_cast<uchar>((n >> 8) & 0xFF);
        uchar* p = out + 11;
        for (int v = 0; v < 256; ++v)
            if (ByteCodes[v].BitCount > 0 && ByteCounts[v] > 0) {
                *p++ = static_cast<uchar>(v);
                *p++ = ByteCodes[v].BitCount;
            }

        // Code bits in table order.
        BitSink sink{p};
        for (int v = 0; v < 256; ++v)
            if (ByteCodes[v].BitCount > 0 && ByteCounts[v] > 0)
                putLongCode(sink, ByteCodes[v]);
        if (sink.bits > 0) {
            *sink.out++ = static_cast<uchar>(sink.acc);
            sink.acc = 0;
            sink.bits = 0;
        }
        uchar* const dataStart = sink.out;

        // Data bits, progress 12 to 100 after every 10000th byte.
        quint64 table[256] = {};
        for (int v = 0; v < 256; ++v) {
            const BitCode& c = ByteCodes[v];
            if (c.BitCount == 0 || c.BitCount > kMaxFastCode)
                continue;
            quint64 w = 0;
            for (int j = 0; j < c.BitCount; ++j)
                w |= quint64(c.Bits[j]) << j;
            table[v] = w | (quint64(c.BitCount) << 56);
        }
        const int perFlush = maxLen > kMaxFastCode ? 0 : std::min(4, kMaxFastCode / maxLen);
        for (qint64 s = 0; s < N; s += 10000) {
            const qint64 e = std::min<qint64>(N, s + 10000);
            switch (perFlush) {
            case 4: encodeRun<4>(sink, in + s, e - s, table); break;
            case 3: encodeRun<3>(sink, in + s, e - s, table); break;
            case 2: encodeRun<2>(sink, in + s, e - s, table); break;
            case 1: encodeRun<1>(sink, in + s, e - s, table); break;
            default: encodeRunLong(sink, in + s, e - s, table, ByteCodes); break;
            }
            RaiseProgress(last, progressValue(double(s) / double(N) * 88 + 12));
        }
        if (sink.bits > 0)
            *sink.out++ = static_cast<uchar>(sink.acc);
        Q_ASSERT(sink.out - dataStart == D);
        Q_ASSERT(sink.out - out == total);
        packed.resize(total);

        RaiseProgress(last, 100);
        return packed;
    } catch (const std::bad_alloc&) {
        outOfMemory(QStringLiteral("clsHuffman.EncodeByte()"));
    }
}

QByteArray clsHuffman::DecodeByte(const QByteArray& bytes)
{
    const qint64 M = bytes.size();
    const uchar* in = reinterpret_cast<const uchar*>(bytes.constData());

    // Signature.
    if (M < 4 || in[0] != 'H' || in[1] != 'E' || in[3] != '\r' || (in[2] != '0' && in[2] != '3'))
        throw ProgramError(QStringLiteral("HuffmanDecode()"), kIdentificationError);
    if (in[2] == '0')
        return bytes.mid(4);

    // Header, code table and the code tree.
    const PackedHeader h = readPackedHeader(in, M);
    if (h.L == 0)
        return {};
    const quint8 checksum = h.checksum;
    const qint32 L = h.L;
    CodeLengths c;
    readCodeLengths(in + 11, h, M, c);
    const int minLen = c.minLen;
    const qint64 dataStartIndex = c.dataStartIndex;
    CodeTreeNode tree[kMaxNodes];
    qint32 nodeCount = 1;
    buildCodeTree(c, in + h.tableEnd, tree, nodeCount);

    // Every unpacked byte takes at least minLen data bits: a declared length
    // the data bits cannot hold is refused before anything is allocated.
    const uchar* data = in + dataStartIndex;
    const qint64 dataLen = M - dataStartIndex;
    const quint64 dataBits = quint64(dataLen) * 8;
    if (quint64(L) > dataBits / quint64(minLen))
        corrupt(QStringLiteral("the unpacked length is larger than its data bits can hold"));

    QByteArray result;
    try {
        result = QByteArray(L, Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        outOfMemory(QStringLiteral("clsHuffman.DecodeByte()"));
    }
    uchar* out = reinterpret_cast<uchar*>(result.data());
    int last = 0;

    quint32 lookup[kLookupMask + 1];
    buildLookup(tree, lookup);
    quint8 firstCode[kLookupMask + 1];
    buildFirstCodes(tree, firstCode);
    const DataBits d{data, dataLen, dataBits, tree, lookup, firstCode};

    // Progress of the walk: after each data byte whose position p in the
    // packed input (counting from 1) is divisible by 10000, unless unpacking
    // stops in that byte. Byte p - 1 is passed once the walk has taken a bit
    // at or beyond data bit 8 * (p - dataStartIndex).
    qint64 nextP = ((dataStartIndex + 1 + 9999) / 10000) * 10000;
    Checkpoints cp;
    cp.threshold = quint64(nextP - dataStartIndex) * 8;
    cp.pass = [&](quint64 pos) {
        while (pos > cp.threshold) {
            RaiseProgress(last, progressValue(double(nextP) / double(M) * 89));
            nextP += 10000;
            cp.threshold += 80000;
        }
    };

    quint64 pos = 0;
    if (!decodeInPieces(d, out, L, pos, cp)) {
        pos = 0;
        decodeCodes(d, pos, out, L, cp);
    }
    cp.reached(pos);

    // Checksum of the result, progress 89 to 100 after every 10000th byte.
    quint8 x = 0;
    for (qint64 s = 0; s < L; s += 10000) {
        const qint64 e = std::min<qint64>(L, s + 10000);
        x ^= xorBytes(out + s, e - s);
        RaiseProgress(last, progressValue(double(s) / double(L) * 11 + 89));
    }
    if (x != checksum)
        throw ProgramError(QStringLiteral("clsHuffman.Decode()"), kChecksumError);

    RaiseProgress(last, 100);
    return result;
}

QString clsHuffman::EncodeString(const QString& text)
{
    return QString::fromLatin1(EncodeByte(text.toUtf8()));
}

QString clsHuffman::DecodeString(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            corrupt(QStringLiteral("a character outside the byte range"));
    return QString::fromUtf8(DecodeByte(text.toLatin1()));
}

namespace {

// Files are read and written a megabyte at a time: one call for a whole big
// file is much slower on some systems.
constexpr qint64 kFileChunk = qint64(1) << 20;

} // namespace

void clsHuffman::DecodeFile(const QString& SourceFile, const QString& DestFile)
{
    const QString source = QStringLiteral("clsHuffman.DecodeFile()");
    if (!CheckFileExists(SourceFile))
        throw ProgramError(source, kSourceMissing);
    QSaveFile f(DestFile);
    if (!f.open(QIODevice::WriteOnly))
        throw ProgramError(source, QStringLiteral("%1: %2").arg(DestFile, f.errorString()), kFileAccess);
    try {
        UnpackFile(SourceFile, f);
    } catch (...) {
        f.cancelWriting();
        throw;
    }
    if (!f.commit())
        throw ProgramError(source, QStringLiteral("%1: %2").arg(DestFile, f.errorString()), kFileAccess);
}

// ---- files streamed a piece at a time -------------------------------------
//
// The packer reads its source twice (the counts and the checksum lead the
// packed data, so they are known before the first data bit is written) and
// the unpacker reads the packed file once, both a batch of pieces at a time,
// so memory stays bounded whatever the file's size. The bytes written are
// those of EncodeByte / DecodeByte.

namespace {

constexpr qint64 kStreamPiece = qint64(1) << 20;    // packer: bytes per piece
constexpr qint64 kStreamWindow = qint64(4) << 20;   // unpacker: packed bytes per window, at most
constexpr qint64 kWindowOutput = qint64(16) << 20;  // unpacker: unpacked bytes per window, at most
constexpr qint64 kWindowTail = 64;                  // more than one code and one load
constexpr qint64 kWindowMinPiece = qint64(128) << 10;

// The processors this process may run on (a process held to a few of the
// machine's has only those), at most 8.
int streamThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

// Starts sending to the disk what was written to a file since the last call,
// without waiting for it, so that the flush at the end finds little left to
// do. Other devices are left alone.
class WriteBack {
public:
    explicit WriteBack(QIODevice& out)
    {
        if (auto* file = qobject_cast<QFileDevice*>(&out)) {
            m_file = file;
            m_fd = file->handle();
            m_from = file->pos();
        }
    }
    void start()
    {
#ifdef Q_OS_LINUX
        if (m_fd < 0 || !m_file->flush())
            return;
        const qint64 to = m_file->pos();
        if (to > m_from)
            ::sync_file_range(m_fd, m_from, to - m_from, SYNC_FILE_RANGE_WRITE); // a hint only: the flush reports errors
        m_from = to;
#endif
    }

private:
    QFileDevice* m_file = nullptr;
    int m_fd = -1;
    qint64 m_from = 0;
};

// Worker threads kept for a whole file, so the batches and windows do not
// start and end threads of their own. Run(N, Work) shares one round of work
// with up to N - 1 of them: Work(0) runs on the caller's thread and Work(t)
// on each helper t that joins the round. Every Work call takes items from a
// counter shared by the round until none are left, so when the caller's own
// call returns every item is taken. A helper that has not started by then
// (on a busy machine a woken thread may wait many milliseconds for a
// processor) stays out of the round: Run waits only for the helpers that
// joined, and the caller alone does what nobody else took. Without helpers
// (none could be started) the caller does it all.
class Crew {
public:
    explicit Crew(int size) : m_size(std::max(size, 1))
    {
        m_threads.reserve(size_t(std::max(size - 1, 0)));
        try {
            for (int t = 1; t < size; ++t)
                m_threads.emplace_back([this, t] { serve(t); });
        } catch (const std::system_error&) {
        }
    }
    ~Crew()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // The threads it was made for, the caller's included.
    int size() const { return m_size; }

    template <class Work>
    void run(int n, const Work& work)
    {
        const int helpers = std::min(n - 1, int(m_threads.size()));
        std::function<void(int)> job = [&work](int t) { work(t); };
        if (helpers > 0) {
            {
                std::lock_guard lock(m_mutex);
                m_job = &job;
                m_calls = helpers;
                m_open = true;
                ++m_round;
            }
            m_wake.notify_all();
        }
        std::exception_ptr error;
        try {
            work(0);
        } catch (...) {
            error = std::current_exception();
        }
        if (helpers == 0) {
            if (error)
                std::rethrow_exception(error);
            return;
        }
        std::unique_lock lock(m_mutex);
        m_open = false; // a helper not started yet stays out
        m_done.wait(lock, [&] { return m_active == 0; });
        m_job = nullptr;
        if (!error)
            error = std::exchange(m_error, nullptr);
        m_error = nullptr;
        lock.unlock();
        if (error)
            std::rethrow_exception(error);
    }

private:
    void serve(int t)
    {
        quint64 seen = 0;
        for (;;) {
            std::function<void(int)>* job = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_closing || (m_open && m_round != seen && t <= m_calls); });
                if (m_closing)
                    return;
                seen = m_round;
                job = m_job;
                ++m_active;
            }
            std::exception_ptr error;
            try {
                (*job)(t);
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(m_mutex);
            if (error && !m_error)
                m_error = error;
            if (--m_active == 0)
                m_done.notify_all();
        }
    }

    int m_size;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::function<void(int)>* m_job = nullptr;
    int m_calls = 0;
    bool m_open = false;  // helpers may still join the round
    int m_active = 0;     // helpers in the round's work
    quint64 m_round = 0;
    bool m_closing = false;
    std::exception_ptr m_error;
};

// Runs Work(j) for j in 0..Count-1 on up to Threads threads of the crew, each
// taking the next piece when done with one.
template <class Work>
void forPieces(int count, Crew& crew, int threads, const Work& work)
{
    threads = std::min(threads, count);
    if (threads <= 1) {
        for (int j = 0; j < count; ++j)
            work(j);
        return;
    }
    std::atomic<int> next{0};
    crew.run(threads, [&](int) {
        for (int j; (j = next.fetch_add(1)) < count;)
            work(j);
    });
}

class SourceFile {
public:
    SourceFile(const QString& path, const QString& source) : m_file(path), m_path(path), m_source(source)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            fail();
    }
    qint64 size() const { return m_file.size(); }
    void seek(qint64 at)
    {
        if (!m_file.seek(at))
            fail();
    }
    // Reads exactly N bytes (fewer only at the end of the file).
    qint64 read(uchar* into, qint64 n)
    {
        qint64 done = 0;
        while (done < n) {
            const qint64 got = m_file.read(reinterpret_cast<char*>(into) + done, n - done);
            if (got < 0)
                fail();
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }
    [[noreturn]] void fail()
    {
        throw ProgramError(m_source, QStringLiteral("%1: %2").arg(m_path, m_file.errorString()), kFileAccess);
    }

private:
    QFile m_file;
    QString m_path;
    QString m_source;
};

void writeAll(QIODevice& out, const uchar* p, qint64 n, const QString& source)
{
    for (qint64 done = 0; done < n;) {
        const qint64 put = out.write(reinterpret_cast<const char*>(p) + done, std::min(kFileChunk, n - done));
        if (put <= 0)
            throw ProgramError(source, out.errorString(), kFileAccess);
        done += put;
    }
}

struct PieceCounts {
    quint32 c[256];
    quint8 checksum;
};

void countPiece(const uchar* in, qint64 n, PieceCounts& out)
{
    quint32 c[4][256] = {};
    qint64 i = 0;
    for (; i + 4 <= n; i += 4) {
        ++c[0][in[i]];
        ++c[1][in[i + 1]];
        ++c[2][in[i + 2]];
        ++c[3][in[i + 3]];
    }
    for (; i < n; ++i)
        ++c[0][in[i]];
    for (int v = 0; v < 256; ++v)
        out.c[v] = c[0][v] + c[1][v] + c[2][v] + c[3][v];
    out.checksum = xorBytes(in, n);
}

// Codes one piece into Out, whose first byte already holds Offset bits of the
// piece before (left 0 here, joined by the writer).
void encodePiece(const uchar* in, qint64 n, unsigned offset, uchar* out, const quint64* table,
    const BitCode* codes, int perFlush)
{
    BitSink sink{out};
    sink.bits = offset;
    switch (perFlush) {
    case 4: encodeRun<4>(sink, in, n, table); break;
    case 3: encodeRun<3>(sink, in, n, table); break;
    case 2: encodeRun<2>(sink, in, n, table); break;
    case 1: encodeRun<1>(sink, in, n, table); break;
    default: encodeRunLong(sink, in, n, table, codes); break;
    }
    if (sink.bits > 0)
        *sink.out = static_cast<uchar>(sink.acc);
}

} // namespace

void clsHuffman::PackFile(const QString& SourceFile, QIODevice& Out)
{
    const QString source = QStringLiteral("clsHuffman.EncodeFile()");
    if (!CheckFileExists(SourceFile))
        throw ProgramError(source, kSourceMissing);
    ::SourceFile in(SourceFile, source);
    const qint64 size = in.size();
    if (size == 0)
        throw ProgramError(source, QStringLiteral("Subscript out of range"), kSubscriptOutOfRange);
    if (size > INT_MAX)
        overflow();
    int last = 0;
    const int threads = streamThreads();
    const qint64 batchPieces = 2 * threads;
    const int pieces = int((size + kStreamPiece - 1) / kStreamPiece);
    auto pieceSize = [&](int j) { return std::min(kStreamPiece, size - j * kStreamPiece); };

    try {
        // Every byte of the buffers is written before it is read: none is cleared.
        const qint64 bufferSize = std::min<qint64>(size, batchPieces * kStreamPiece) + 8;
        const std::unique_ptr<uchar[]> buffer(new uchar[size_t(bufferSize)]);
        Crew crew(threads);
        WriteBack writeBack(Out);

        // First reading: the counts and the checksum of every piece.
        std::vector<PieceCounts> counts(pieces);
        for (int b = 0; b < pieces; b += int(batchPieces)) {
            const int e = std::min<int>(pieces, b + int(batchPieces));
            const qint64 bytes = std::min(size, e * kStreamPiece) - b * kStreamPiece;
            if (in.read(buffer.get(), bytes) != bytes)
                in.fail();
            forPieces(e - b, crew, threads, [&](int k) {
                countPiece(buffer.get() + k * kStreamPiece, pieceSize(b + k), counts[b + k]);
            });
            RaiseProgress(last, progressValue(double(e) / pieces * 12));
        }
        qint32 ByteCounts[256] = {};
        quint8 checksum = 0;
        for (const PieceCounts& c : counts) {
            for (int v = 0; v < 256; ++v)
                ByteCounts[v] += qint32(c.c[v]);
            checksum ^= c.checksum;
        }

        BitCode ByteCodes[256];
        MakeCodes(ByteCounts, ByteCodes);
        qint64 B = 0;
        for (int v = 0; v < 256; ++v)
            if (ByteCounts[v] > 0)
                B += qint64(ByteCounts[v]) * ByteCodes[v].BitCount;
        const qint64 D = (B + 7) / 8; // as in EncodeByte, beyond 2^31 bits too
        in.seek(0);
        if (D == 0 || D > size) {
            // The stored form: the bytes unchanged.
            writeAll(Out, reinterpret_cast<const uchar*>("HE0\r"), 4, source);
            for (qint64 done = 0; done < size;) {
                const qint64 n = std::min<qint64>(bufferSize - 8, size - done);
                if (in.read(buffer.get(), n) != n)
                    in.fail();
                writeAll(Out, buffer.get(), n, source);
                done += n;
            }
            RaiseProgress(last, 100);
            return;
        }

        // Header, code table and code bits, as EncodeByte writes them.
        int n = 0;
        qint64 T = 0;
        int maxLen = 0;
        for (int v = 0; v < 256; ++v)
            if (ByteCodes[v].BitCount > 0 && ByteCounts[v] > 0) {
                ++n;
                T += ByteCodes[v].BitCount;
                maxLen = std::max(maxLen, int(ByteCodes[v].BitCount));
            }
        std::vector<uchar> head(size_t(11 + 2 * n + (T + 7) / 8 + 8));
        std::memcpy(head.data(), "HE3\r", 4);
        head[4] = checksum;
        const quint32 len = static_cast<quint32>(size);
        for (int b = 0; b < 4; ++b)
            head[5 + b] = static_cast<uchar>(len >> (8 * b));
        head[9] = static_cast<uchar>(n & 0xFF);
        head[10] = static_cast<uchar>((n >> 8) & 0xFF);
        uchar* p = head.data() + 11;
        for (int v = 0; v < 256; ++v)
            if (ByteCodes[v].BitCount > 0 && ByteCounts[v] > 0) {
                *p++ = static_cast<uchar>(v);
                *p++ = ByteCodes[v].BitCount;
            }
        BitSink sink{p};
        for (int v = 0; v < 256; ++v)
            if (ByteCodes[v].BitCount > 0 && ByteCounts[v] > 0)
                putLongCode(sink, ByteCodes[v]);
        if (sink.bits > 0)
            *sink.out++ = static_cast<uchar>(sink.acc);
        writeAll(Out, head.data(), sink.out - head.data(), source);

        quint64 table[256] = {};
        for (int v = 0; v < 256; ++v) {
            const BitCode& c = ByteCodes[v];
            if (c.BitCount == 0 || c.BitCount > kMaxFastCode)
                continue;
            quint64 w = 0;
            for (int j = 0; j < c.BitCount; ++j)
                w |= quint64(c.Bits[j]) << j;
            table[v] = w | (quint64(c.BitCount) << 56);
        }
        const int perFlush = maxLen > kMaxFastCode ? 0 : std::min(4, kMaxFastCode / maxLen);

        // Where each piece's bits start, from its counts.
        std::vector<quint64> startBit(pieces + 1, 0);
        for (int j = 0; j < pieces; ++j) {
            quint64 bits = 0;
            for (int v = 0; v < 256; ++v)
                bits += quint64(counts[j].c[v]) * ByteCodes[v].BitCount;
            startBit[j + 1] = startBit[j] + bits;
        }

        // Second reading: the data bits, piece by piece on the threads; the
        // byte a piece shares with the one before is joined here.
        std::vector<std::vector<uchar>> coded;
        coded.resize(size_t(batchPieces));
        uchar carry = 0;
        bool carrying = false;
        for (int b = 0; b < pieces; b += int(batchPieces)) {
            const int e = std::min<int>(pieces, b + int(batchPieces));
            const qint64 bytes = std::min(size, e * kStreamPiece) - b * kStreamPiece;
            if (in.read(buffer.get(), bytes) != bytes)
                in.fail();
            forPieces(e - b, crew, threads, [&](int k) {
                const int j = b + k;
                const unsigned offset = unsigned(startBit[j] & 7);
                const quint64 total = offset + (startBit[j + 1] - startBit[j]);
                std::vector<uchar>& o = coded[k];
                o.resize(size_t((total + 7) / 8 + 8)); // the coder writes every byte it uses
                encodePiece(buffer.get() + k * kStreamPiece, pieceSize(j), offset, o.data(), table, ByteCodes,
                    perFlush);
            });
            for (int k = 0; k < e - b; ++k) {
                const int j = b + k;
                const quint64 total = (startBit[j] & 7) + (startBit[j + 1] - startBit[j]);
                qint64 whole = qint64(total / 8);
                uchar* o = coded[k].data();
                if (carrying)
                    o[0] |= carry;
                if (total % 8) {
                    if (whole > 0)
                        writeAll(Out, o, whole, source);
                    carry = o[whole];
                    carrying = true;
                } else {
                    writeAll(Out, o, whole, source);
                    carrying = false;
                    carry = 0;
                }
            }
            writeBack.start();
            RaiseProgress(last, progressValue(12 + double(e) / pieces * 88));
        }
        if (carrying)
            writeAll(Out, &carry, 1, source);
        RaiseProgress(last, 100);
    } catch (const std::bad_alloc&) {
        outOfMemory(source);
    }
}

namespace {

// The unpacked bytes of one window. The room is allocated once, at its
// largest, and never cleared: every byte handed on is decoded first, and
// pages never written take no memory.
class WindowBytes {
public:
    // Makes room for N bytes; what the room held is lost when it must grow.
    uchar* room(size_t n)
    {
        if (n > m_room) {
            const size_t room = std::max(n, size_t(kWindowOutput + 64));
            m_bytes.reset();
            m_bytes.reset(new uchar[room]);
            m_room = room;
        }
        return m_bytes.get();
    }
    // The bytes are the first N of the room.
    void resize(size_t n)
    {
        room(n);
        m_parts.clear();
        m_size = n;
    }
    // The bytes are these stretches (offset, length) of the room, in order.
    void setParts(std::vector<std::pair<size_t, size_t>>& parts)
    {
        m_parts.swap(parts);
        m_size = 0;
        for (const auto& [at, n] : m_parts)
            m_size += n;
    }
    uchar* data() { return m_bytes.get(); }
    size_t size() const { return m_size; }
    // Calls Use(pointer, length) for each stretch in order.
    template <class Use>
    void forParts(const Use& use) const
    {
        if (m_parts.empty()) {
            use(m_bytes.get(), m_size);
            return;
        }
        for (const auto& [at, n] : m_parts)
            use(m_bytes.get() + at, n);
    }

private:
    std::unique_ptr<uchar[]> m_bytes;
    size_t m_room = 0;
    size_t m_size = 0;
    std::vector<std::pair<size_t, size_t>> m_parts;
};


// Writes the unpacked windows on a thread of its own while the next window is
// decoded. Two buffers take turns: the decoder fills one (buffer()) while the
// other is written (hand()). On a file the written range is sent to the disk
// at once (without waiting), so that the flush after the last window finds
// little left to do. A failed write is thrown to the decoder at its next call.
class WindowWriter {
public:
    WindowWriter(QIODevice& out, const QString& source)
        : m_out(out)
        , m_source(source)
        , m_writeBack(out)
    {
        try {
            m_thread = std::thread([this] { serve(); });
        } catch (const std::system_error&) {
            // No thread to be had: every window is written when handed.
        }
    }
    ~WindowWriter()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    WindowWriter(const WindowWriter&) = delete;
    WindowWriter& operator=(const WindowWriter&) = delete;

    // The buffer to fill next, once its last contents are written.
    WindowBytes& buffer()
    {
        WindowBytes& b = m_buffers[m_next];
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_error || (m_queued != &b && m_writing != &b); });
        throwError();
        return b;
    }
    // Queues the buffer just filled (its whole size) for writing.
    void hand()
    {
        WindowBytes& b = m_buffers[m_next];
        m_next ^= 1;
        if (!m_thread.joinable()) {
            write(b);
            return;
        }
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_error || m_queued == nullptr; });
            throwError();
            m_queued = &b;
        }
        m_changed.notify_all();
    }
    // Waits until everything handed is written.
    void finish()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_error || (m_queued == nullptr && m_writing == nullptr); });
        throwError();
    }

private:
    void throwError()
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }
    void serve()
    {
        for (;;) {
            WindowBytes* b = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_closing || m_queued != nullptr; });
                if (m_closing)
                    return;
                b = std::exchange(m_queued, nullptr);
                m_writing = b;
            }
            m_changed.notify_all();
            std::exception_ptr error;
            try {
                write(*b);
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(m_mutex);
                m_writing = nullptr;
                if (error && !m_error)
                    m_error = error;
            }
            m_changed.notify_all();
        }
    }
    void write(const WindowBytes& b)
    {
        b.forParts([&](const uchar* p, size_t n) { writeAll(m_out, p, qint64(n), m_source); });
        m_writeBack.start();
    }

    QIODevice& m_out;
    QString m_source;
    WriteBack m_writeBack;
    WindowBytes m_buffers[2];
    int m_next = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    WindowBytes* m_queued = nullptr;
    WindowBytes* m_writing = nullptr;
    bool m_closing = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

// The codes from Pos on until the walk has passed Limit, or Cap codes: their
// number and the end, by table lookups. False when a walk fails.
bool countTo(const DataBits& d, quint64& pos, quint64 limit, qint64 cap, qint64& codes, int& why)
{
    PieceCount c;
    c.at = pos;
    c.target = limit;
    if (cap == std::numeric_limits<qint64>::max())
        countLanes(d, &c, 1);
    if (c.failed) {
        // Walked again code by code below, which finds the failing code.
        c.at = pos;
        c.codes = 0;
    }
    quint64 at = c.at;
    qint64 n = c.codes;
    while (at < limit && n < cap) {
        const int v = d.walk(at, 0);
        if (v < 0) {
            why = v;
            pos = at;
            codes = n;
            return false;
        }
        ++n;
    }
    pos = at;
    codes = n;
    return true;
}

// One window of packed bits: the codes from the true boundary Pos until the
// walk passes Limit, decoded on the threads in one reading of the bits. The
// window is cut into pieces as decodeInPieces cuts the whole data, but each
// piece decodes straight away from its first bit into a stretch of Out of its
// own, and on across the next piece's first bit until it meets a position the
// next piece recorded (from there on both agree). The next piece's bytes
// before that position are dropped. Returns false (nothing decoded, Pos
// unchanged) when the pieces cannot be joined, a walk fails or the window
// holds more than Remaining codes: the caller then decodes it in one piece,
// which finds the failing code. X receives the xor of the bytes.

// Step 2 in one reading, for one piece.
struct alignas(64) PieceRun { // one cache line each, as above
    quint64 at = 0;     // where the walk has got to
    quint64 target = 0; // the next piece's first bit (the last piece: the limit)
    uchar* out = nullptr;
    qint64 produced = 0;
    qint64 room = 0;
    bool failed = false;
    bool ok = false;
    quint64 end = 0;  // the first recorded position of the next piece reached
    qint64 index = 0; // its index in the next piece's list
    quint8 x = 0;     // xor of all the bytes decoded
};

void runLanes(const DataBits& d, PieceRun* lanes, int n)
{
    const quint32* const lookup = d.lookup;
    for (;;) {
        int active = 0;
        for (int l = 0; l < n; ++l) {
            PieceRun& p = lanes[l];
            if (p.failed || p.at + kCountMargin >= p.target || p.produced + 16 > p.room || !d.canLoad(p.at))
                continue;
            ++active;
            uchar* const out = p.out;
            qint64 produced = p.produced;
            unsigned taken = 0;
            quint32 e = 0;
            const int k = decodeLookups(lookup, d.load(p.at), out, produced, taken, e);
            quint64 at = p.at + taken;
            if (k < 4) {
                const int v = d.finish(at, e);
                if (v < 0) {
                    p.failed = true;
                    continue;
                }
                out[produced++] = static_cast<uchar>(v);
            }
            p.at = at;
            p.produced = produced;
        }
        if (!active)
            break;
    }
}

// Finishes a piece code by code: up to its target, then (but for the last
// piece) on until a position of Next.
void runToNext(const DataBits& d, PieceRun& p, const std::vector<quint64>* next)
{
    if (p.failed)
        return;
    quint64 pos = p.at;
    qint64 n = p.produced;
    auto step = [&] {
        if (n >= p.room)
            return false;
        const int v = d.walk(pos, 0);
        if (v < 0)
            return false;
        p.out[n++] = static_cast<uchar>(v);
        return true;
    };
    while (pos < p.target)
        if (!step())
            return;
    if (!next) {
        p.produced = n;
        p.end = pos;
        p.ok = true;
        return;
    }
    qint64 k = 0;
    const qint64 size = qint64(next->size());
    for (;;) {
        while (k < size && (*next)[k] < pos)
            ++k;
        if (k == size)
            return;
        if ((*next)[k] == pos) {
            p.produced = n;
            p.end = pos;
            p.index = k;
            p.ok = true;
            return;
        }
        if (!step())
            return;
    }
}

bool decodeWindowInPieces(const DataBits& d, quint64& pos, quint64 limit, qint64 remaining, WindowBytes& out,
    Crew& crew, int threadsWanted, std::vector<std::vector<quint64>>& lists, int minLen, quint8& x, qint64& alone)
{
    alone = 0;
    const qint64 span = qint64((limit - pos) / 8);
    // The pieces are cut for the whole crew however many threads decode
    // them, so that every window lays its bytes out alike and touches the
    // pages of the output buffer the windows before it touched.
    const int pieces = int(std::min<qint64>(qint64(crew.size()) * kLanes, span / kWindowMinPiece));
    if (pieces < 2)
        return false;
    const int groups = (pieces + kLanes - 1) / kLanes;
    const int threads = std::min(threadsWanted, groups);
    auto group = [&](int g) { return std::pair(g * kLanes, std::min(pieces, (g + 1) * kLanes)); };
    std::vector<quint64> first(pieces + 1);
    first[0] = pos;
    for (int j = 1; j < pieces; ++j)
        first[j] = ((pos >> 3) + quint64(span * j / pieces)) * 8;
    first[pieces] = limit;

    // Each piece's stretch: every code takes minLen bits at least, and the
    // walk past the target adds at most the codes of the next piece's list
    // and those of the margin before it.
    std::vector<PieceRun> runs(pieces);
    size_t room = 0;
    for (int j = 0; j < pieces; ++j) {
        const quint64 bits = first[j + 1] - first[j] + kCountMargin + 64;
        runs[j].at = first[j];
        runs[j].target = first[j + 1];
        runs[j].room = qint64(bits / quint64(minLen)) + kRecordedCodes + 64;
        room += size_t(runs[j].room);
    }
    uchar* const base = out.room(room);
    room = 0;
    for (PieceRun& r : runs) {
        r.out = base + room;
        room += size_t(r.room);
    }

    if (int(lists.size()) < pieces) // kept from window to window
        lists.resize(size_t(pieces));
    // Groups of lanes are taken in turn by whichever thread is free. A piece
    // records the next piece's first positions itself, where it needs them,
    // so no piece waits for another.
    std::atomic<int> nextGroup{0};
    qint64 callerTime = 0;
    int callerGroups = 0;
    crew.run(threads, [&](int t) {
        QElapsedTimer timer;
        timer.start();
        int taken = 0;
        for (int g; (g = nextGroup.fetch_add(1)) < groups; ++taken) {
            const auto [a, b] = group(g);
            runLanes(d, runs.data() + a, b - a);
            for (int j = a; j < b; ++j) {
                if (j + 1 < pieces)
                    recordPositions(d, first[j + 1], lists[j + 1]);
                runToNext(d, runs[j], j + 1 < pieces ? &lists[j + 1] : nullptr);
                if (runs[j].ok)
                    runs[j].x = xorBytes(runs[j].out, runs[j].produced); // while the bytes are in the cache
            }
        }
        if (t == 0) {
            callerTime = timer.nsecsElapsed();
            callerGroups = taken;
        }
    });
    // The caller's time per group, for all the groups: the window's time on
    // the caller alone.
    if (callerGroups >= 2)
        alone = callerTime * groups / callerGroups;

    std::vector<std::pair<size_t, size_t>> parts;
    parts.reserve(size_t(pieces));
    qint64 placed = 0;
    quint8 sum = 0;
    for (int j = 0; j < pieces; ++j) {
        const PieceRun& r = runs[j];
        if (!r.ok)
            return false;
        const qint64 skipped = j == 0 ? 0 : runs[j - 1].index;
        if (skipped > r.produced)
            return false;
        if (j > 0 && runs[j - 1].end >= limit)
            return false;
        placed += r.produced - skipped;
        if (placed > remaining)
            return false;
        sum ^= r.x ^ xorBytes(r.out, skipped);
        if (r.produced > skipped)
            parts.emplace_back(size_t(r.out - base + skipped), size_t(r.produced - skipped));
    }
    out.setParts(parts);
    pos = runs[pieces - 1].end;
    x ^= sum;
    return true;
}

// Whether a window is decoded on all the threads or on the caller's alone.
// On a busy machine the helpers wait for processors and the caller waits at
// the end of the window for the groups of pieces they took, so the window
// may take longer than the caller would take on its own. Every window on
// the threads tells both: its time, and what the caller alone would have
// taken (its own time per group of pieces times all the groups, when it
// took two groups at least). So the pace is known from the first timed
// window on (the first two meet the fresh output buffers and are not
// timed), a file of a few windows adapts as a long one does, and no window
// is spent trying the caller alone. While
// the caller works alone the threads are tried again now and then (less
// often while they keep losing), so that a load that comes or goes during a
// long unpack is followed.
class WindowPace {
public:
    explicit WindowPace(int threads) : m_threads(threads) {}

    // The threads for the next window.
    int threads() const
    {
        if (m_threads <= 1)
            return 1;
        if (m_best == kAll || m_sinceTrial >= m_trialEvery)
            return m_threads;
        return 1;
    }
    // A window of Bytes unpacked bytes took Nanoseconds on Threads threads;
    // Alone is what the caller alone would have taken (0: not known).
    void took(int threads, qint64 bytes, qint64 nanoseconds, qint64 alone)
    {
        // The first windows meet the fresh output buffers (one each): their
        // page faults would tell nothing of the pace.
        if (m_threads <= 1 || bytes <= 0 || m_seen++ < kUntimed)
            return;
        const auto rate = [&](qint64 ns) { return double(bytes) / double(std::max<qint64>(ns, 1)); };
        const auto mean = [](double& r, double now) { r = r < 0 ? now : (r + now) / 2; };
        const bool trial = m_best == kOne && threads > 1;
        // A window's time wanders on a busy machine: each way keeps a
        // running mean, and the other way must be clearly faster to win.
        if (threads > 1) {
            mean(m_rate[kAll], rate(nanoseconds));
            if (alone > 0)
                mean(m_rate[kOne], rate(alone));
        } else {
            mean(m_rate[kOne], rate(nanoseconds));
        }
        if (m_rate[kAll] < 0 || m_rate[kOne] < 0)
            return;
        const int before = m_best;
        if (m_rate[1 - m_best] > m_rate[m_best] * kMargin)
            m_best = 1 - m_best;
        if (m_best == kAll) {
            m_sinceTrial = 0;
            m_trialEvery = kFirstWait;
            return;
        }
        if (!trial) {
            ++m_sinceTrial;
            return;
        }
        m_sinceTrial = 0;
        // A trial that changes nothing comes later next time.
        m_trialEvery = m_best == before ? std::min(m_trialEvery * 2, kLongestWait) : kFirstWait;
    }

private:
    static constexpr int kAll = 0;
    static constexpr int kOne = 1;
    static constexpr int kFirstWait = 4;
    static constexpr int kLongestWait = 64;
    static constexpr int kUntimed = 2;
    static constexpr double kMargin = 1.25;
    int m_threads;
    int m_seen = 0;
    int m_best = kAll;
    double m_rate[2] = {-1, -1}; // unpacked bytes per nanosecond, running mean each way
    int m_sinceTrial = 0;
    int m_trialEvery = kFirstWait;
};

} // namespace

qint64 clsHuffman::UnpackFile(const QString& SourceFile, QIODevice& Out, qint64 PackedLength)
{
    const QString source = QStringLiteral("clsHuffman.DecodeFile()");
    if (!CheckFileExists(SourceFile))
        throw ProgramError(source, kSourceMissing);
    ::SourceFile file(SourceFile, source);
    const qint64 M = PackedLength >= 0 ? std::min(PackedLength, file.size()) : file.size();
    if (M == 0)
        throw ProgramError(source, QStringLiteral("Subscript out of range"), kSubscriptOutOfRange);
    int last = 0;

    // Signature and header, read as DecodeByte reads them.
    uchar head[11] = {};
    const qint64 got = file.read(head, std::min<qint64>(M, 11));
    if (got < 4 || head[0] != 'H' || head[1] != 'E' || head[3] != '\r' || (head[2] != '0' && head[2] != '3'))
        throw ProgramError(QStringLiteral("HuffmanDecode()"), kIdentificationError);
    try {
        const std::unique_ptr<uchar[]> buffer(new uchar[size_t(kStreamWindow) + 16]);
        if (head[2] == '0') {
            file.seek(4);
            for (qint64 done = 4; done < M;) {
                const qint64 n = std::min(kStreamWindow, M - done);
                if (file.read(buffer.get(), n) != n)
                    file.fail();
                writeAll(Out, buffer.get(), n, source);
                done += n;
                RaiseProgress(last, progressValue(double(done) / M * 100));
            }
            RaiseProgress(last, 100);
            return M;
        }
        const PackedHeader h = readPackedHeader(head, M);
        if (h.L == 0)
            return h.tableEnd;
        const quint8 checksum = h.checksum;
        const qint32 L = h.L;
        std::vector<uchar> tableBytes(size_t(2 * h.n));
        file.read(tableBytes.data(), 2 * h.n);
        CodeLengths c;
        readCodeLengths(tableBytes.data(), h, M, c);
        const int minLen = c.minLen;
        const qint64 dataStartIndex = c.dataStartIndex;
        std::vector<uchar> codeBits(size_t((c.T + 7) / 8) + 1);
        file.read(codeBits.data(), (c.T + 7) / 8);
        CodeTreeNode tree[kMaxNodes];
        qint32 nodeCount = 1;
        buildCodeTree(c, codeBits.data(), tree, nodeCount);
        const qint64 dataLen = M - dataStartIndex;
        if (quint64(L) > quint64(dataLen) * 8 / quint64(minLen))
            corrupt(QStringLiteral("the unpacked length is larger than its data bits can hold"));
        quint32 lookup[kLookupMask + 1];
        buildLookup(tree, lookup);
        quint8 firstCode[kLookupMask + 1];
        buildFirstCodes(tree, firstCode);

        // Window after window of data bytes; each starts at the byte holding
        // the true code boundary the last one ended at. A window is decoded
        // while the one before is written. Every unpacked byte takes minLen
        // bits at least, so a window's bytes stay under kWindowOutput.
        const int threads = streamThreads();
        const qint64 windowSize = std::min(kStreamWindow, kWindowOutput / 8 * minLen);
        Crew crew(threads);
        WindowPace pace(threads);
        WindowWriter writer(Out, source);
        std::vector<std::vector<quint64>> lists;
        qint64 produced = 0;
        qint64 windowStart = 0; // in data bytes
        quint64 bitInByte = 0;
        quint8 x = 0;
        while (produced < L) {
            const qint64 bytes = std::min(windowSize, dataLen - windowStart);
            file.seek(dataStartIndex + windowStart);
            if (file.read(buffer.get(), bytes) != bytes)
                file.fail();
            const bool lastWindow = windowStart + bytes >= dataLen;
            const DataBits d{buffer.get(), bytes, quint64(bytes) * 8, tree, lookup, firstCode};
            quint64 pos = bitInByte;
            const qint64 remaining = L - produced;
            Checkpoints none;
            WindowBytes& out = writer.buffer();
            quint8 windowX = 0;
            bool xorDone = false;
            if (lastWindow) {
                // To the unpacked length, as the walk over the whole data.
                const qint64 room = qint64(d.bits / quint64(minLen)) + 1;
                const qint64 count = std::min(remaining, room);
                out.resize(size_t(count) + 16);
                decodeCodes(d, pos, out.data(), count, none);
                out.resize(size_t(count));
            } else {
                const quint64 limit = quint64(bytes - kWindowTail) * 8;
                const int windowThreads = pace.threads();
                QElapsedTimer timer;
                timer.start();
                qint64 alone = 0;
                xorDone = decodeWindowInPieces(
                    d, pos, limit, remaining, out, crew, windowThreads, lists, minLen, windowX, alone);
                if (xorDone)
                    pace.took(windowThreads, qint64(out.size()), timer.nsecsElapsed(), alone);
                if (!xorDone) {
                    qint64 codes = 0;
                    int why = 0;
                    quint64 end = pos;
                    if (!countTo(d, end, limit, remaining, codes, why)) {
                        out.resize(size_t(codes) + 17);
                        decodeCodes(d, pos, out.data(), codes + 1, none); // throws at the failing code
                        walkFailed(why);
                    }
                    out.resize(size_t(codes) + 16);
                    decodeCodes(d, pos, out.data(), codes, none);
                    out.resize(size_t(codes));
                }
            }
            if (!xorDone)
                windowX = xorBytes(out.data(), qint64(out.size()));
            x ^= windowX;
            produced += qint64(out.size());
            writer.hand();
            windowStart += qint64(pos >> 3);
            bitInByte = pos & 7;
            RaiseProgress(last, progressValue(double(dataStartIndex + windowStart) / M * 99));
            if (lastWindow && produced < L)
                walkFailed(kBitsEnded);
        }
        writer.finish();
        if (x != checksum)
            throw ProgramError(QStringLiteral("clsHuffman.Decode()"), kChecksumError);
        RaiseProgress(last, 100);
        return dataStartIndex + windowStart + (bitInByte > 0 ? 1 : 0);
    } catch (const std::bad_alloc&) {
        outOfMemory(source);
    }
}
