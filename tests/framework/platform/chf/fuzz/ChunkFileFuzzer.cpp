// Fuzz target: walks any input as a chunk file; where the walk succeeds, resizes chunks through
// streams held open all at once and compares the result with the same changes made to a model.
#include "framework/platform/chf/CChunkFile.h"
#include "framework/platform/chf/CChunkFileError.h"
#include "tests/framework/platform/chf/CMemoryStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using chf::TRef;

// Containers are opened at depths 0 to 5, so at most six nest; an 'L' chunk met at depth 6 is kept
// as a leaf, which bounds the recursion in walk() and serialize().
constexpr int kMaxDepth = 6;
// Compared with the count of all handles, containers included. A leaf beyond the limit still
// enters the model, so its bytes are checked as part of the whole file.
constexpr size_t kMaxOpenLeaves = 48;
constexpr int kMaxChange = 300;

/// What the file should hold. Chunks with an id starting with 'L' hold chunks (down to kMaxDepth).
struct Node
{
    Node* parent = nullptr;
    std::string id;
    bool container = false;
    // Nodes are marked rather than erased, because handles still point to them and their streams
    // must be seen to report the deletion.
    bool removed = false;
    // A list keeps its elements in place as chunks are appended, so the pointers held in `parent`
    // and in handles stay valid.
    std::list<Node> children;
    Bytes data; // a leaf's data
    Bytes tail; // bytes behind a container's last chunk
};

struct Handle
{
    Node* node;
    // For a container this is the same object as `iterator`, which lets the deletion check treat
    // both kinds of handle alike.
    TRef<chf::CChunkStream> stream;
    TRef<chf::CChunkIterator> iterator; // set for containers
};

// Aborts in every build, unlike assert(), so that the fuzzer records a mismatch as a crash.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Removing a container marks only its own node; everything below it counts as gone through this
// climb to the root.
bool isLive(const Node* node)
{
    for (; node; node = node->parent) {
        if (node->removed)
            return false;
    }
    return true;
}

void appendUInt64(Bytes& out, uint64_t value)
{
    // Least significant byte first: 300 becomes 2C 01 followed by six zero bytes.
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

Bytes serialize(const Node& node)
{
    if (!node.container)
        return node.data;
    Bytes out;
    for (const Node& child : node.children) {
        if (child.removed)
            continue;
        const Bytes data = serialize(child);
        // A chunk is its id, an 8-byte size and its data. With a four-character id the header
        // takes 12 bytes, so a "data" leaf of 5 bytes adds 17.
        out.insert(out.end(), child.id.begin(), child.id.end());
        appendUInt64(out, data.size());
        out.insert(out.end(), data.begin(), data.end());
    }
    out.insert(out.end(), node.tail.begin(), node.tail.end());
    return out;
}

// Starts at the stream's current position, so a caller that wants the whole content must seek to 0
// or hold a newly opened stream.
Bytes readRest(chf::IStream& stream)
{
    Bytes bytes;
    unsigned char block[4096];
    while (stream.getPosition() < stream.getSize()) {
        const int n = static_cast<int>(
            std::min<uint64_t>(sizeof block, stream.getSize() - stream.getPosition()));
        stream.read(block, n);
        bytes.insert(bytes.end(), block, block + n);
    }
    return bytes;
}

/// Throws CChunkFileError for a damaged file.
void walk(chf::CChunkIterator& iterator, Node& node, int depth, std::vector<Handle>& handles)
{
    while (iterator.next()) {
        Node& child = node.children.emplace_back();
        child.parent = &node;
        child.id = std::string(iterator.getChunkId());
        if (child.id[0] == 'L' && depth < kMaxDepth) {
            child.container = true;
            auto inner = iterator.openIterator();
            // The child is filled before its handle is added, so inner chunks come before their
            // container in `handles`.
            walk(*inner, child, depth + 1, handles);
            handles.push_back({&child, inner, inner});
        } else {
            auto stream = iterator.openStream();
            child.data = readRest(*stream);
            check(child.data.size() == iterator.getChunkSize());
            if (handles.size() < kMaxOpenLeaves)
                handles.push_back({&child, stream, nullptr});
        }
    }
    // Once next() finds no further chunk, the bytes left up to the container's end are the tail,
    // which the model has to write back unchanged.
    node.tail = readRest(iterator);
}

Bytes pattern(std::minstd_rand& random, size_t size)
{
    Bytes bytes(size);
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(random());
    return bytes;
}

void changeLeaf(Handle& handle, std::minstd_rand& random)
{
    chf::CChunkStream& stream = *handle.stream;
    Bytes& data = handle.node->data;
    const uint64_t size = data.size();
    // Both ends are possible: with 10 bytes the position is 0 to 10, and 10 means directly behind
    // the data.
    const uint64_t position = random() % (size + 1);
    switch (random() % 4) {
    case 0: { // write from inside the data past its end
        const Bytes bytes = pattern(random, 1 + random() % kMaxChange);
        stream.seek(position);
        stream.write(bytes.data(), static_cast<int>(bytes.size()));
        // Grows only when the write passes the end: 5 bytes at position 8 of 10 make 13, while 5
        // bytes at position 2 leave 10.
        data.resize(std::max<size_t>(data.size(), position + bytes.size()));
        std::copy(bytes.begin(), bytes.end(), data.begin() + position);
        break;
    }
    case 1: { // insert, then fill the new bytes
        const Bytes bytes = pattern(random, random() % kMaxChange);
        stream.seek(position);
        stream.insertSpace(bytes.size());
        // No seek comes between, so this also checks that insertSpace() leaves the position at the
        // start of the new gap. The length may be 0.
        stream.write(bytes.data(), static_cast<int>(bytes.size()));
        data.insert(data.begin() + position, bytes.begin(), bytes.end());
        break;
    }
    case 2: { // remove
        // The count runs from 0 to what lies behind the position, so the removal never reaches
        // past the end.
        const uint64_t count = random() % (size - position + 1);
        stream.seek(position);
        stream.removeSpace(count);
        data.erase(data.begin() + position, data.begin() + position + count);
        break;
    }
    default:
        stream.truncate(position);
        data.resize(position);
        break;
    }
}

/// Appends a leaf, or removes a whole live child (header and data) through the container's own bytes.
void changeContainer(Handle& handle, std::minstd_rand& random, std::vector<Handle>& handles)
{
    Node& node = *handle.node;
    std::vector<Node*> live;
    for (Node& child : node.children) {
        if (!child.removed)
            live.push_back(&child);
    }
    // Appends in about two of three rounds, and whenever no child is left to remove.
    if (random() % 3 != 0 || live.empty()) {
        // A new chunk would have to follow bytes that are no chunk, so this round passes without a
        // change.
        if (!node.tail.empty())
            return;
        // Neither id starts with 'L', so the new chunk is a leaf in the model too.
        const std::string id = random() % 2 ? "data" : "Xtra";
        handle.iterator->appendChunk(id);
        auto stream = handle.iterator->openStream();
        const Bytes bytes = pattern(random, random() % kMaxChange);
        stream->write(bytes.data(), static_cast<int>(bytes.size()));
        Node& child = node.children.emplace_back();
        child.parent = &node;
        child.id = id;
        child.data = bytes;
        // This may reallocate the vector and leave `handle` dangling, so neither this function nor
        // its caller may use that reference afterwards.
        handles.push_back({&child, stream, nullptr});
        return;
    }
    Node* victim = live[random() % live.size()];
    uint64_t offset = 0;
    for (Node* child : live) {
        if (child == victim)
            break;
        // Removed siblings no longer take up space, so only live ones count: siblings of 5 and 0
        // bytes put the victim at 17 + 12 = 29.
        offset += 12 + serialize(*child).size();
    }
    handle.iterator->seek(offset);
    handle.iterator->removeSpace(12 + serialize(*victim).size());
    victim->removed = true;
}

/// The iterator's walk has followed the changes: it still stands on the last chunk (or at the
/// end), and a new walk finds the model's chunks.
void checkWalk(chf::CChunkIterator& iterator, const Node& node)
{
    const Node* last = nullptr;
    for (const Node& child : node.children) {
        if (!child.removed)
            last = &child;
    }
    if (iterator.hasChunk()) {
        check(last && iterator.getChunkId() == last->id);
        check(readRest(*iterator.openStream()) == serialize(*last));
    }
    // Whether it stands on the last chunk or at the end, nothing may follow, not even a chunk
    // appended since, unless the iterator already stands on it.
    check(!iterator.next());
    iterator.rewind();
    for (const Node& child : node.children) {
        if (child.removed)
            continue;
        check(iterator.next() && iterator.getChunkId() == child.id);
        check(iterator.getChunkSize() == serialize(child).size());
    }
    check(!iterator.next());
}

void changeAndCompare(chf_test::CMemoryStream& memory, TRef<chf::CChunkFile>& file, Node& root,
                      const Bytes& tag, const Bytes& fileTail, std::vector<Handle>& handles,
                      std::minstd_rand& random)
{
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < changes; ++i) {
        // Collected anew each round, since the last change may have added a handle or removed a
        // subtree. The root is never removed, so the list is never empty and the modulo below
        // never divides by zero.
        std::vector<size_t> usable;
        for (size_t j = 0; j < handles.size(); ++j) {
            if (isLive(handles[j].node))
                usable.push_back(j);
        }
        Handle& handle = handles[usable[random() % usable.size()]];
        if (handle.iterator)
            changeContainer(handle, random, handles);
        else
            changeLeaf(handle, random);
    }

    // The file is an 8-byte tag, the 8-byte size of the chunk area, the area itself and whatever
    // followed it in the input.
    Bytes expected = tag;
    const Bytes area = serialize(root);
    appendUInt64(expected, area.size());
    expected.insert(expected.end(), area.begin(), area.end());
    expected.insert(expected.end(), fileTail.begin(), fileTail.end());

    // Size fields are written at once, and the streams still open see their chunks' data.
    check(memory.bytes() == expected);
    for (Handle& handle : handles) {
        check(handle.stream->isDeleted() == !isLive(handle.node));
        if (!isLive(handle.node))
            continue;
        if (!handle.iterator) {
            handle.stream->seek(0);
            check(readRest(*handle.stream) == handle.node->data);
            continue;
        }
        checkWalk(*handle.iterator, *handle.node);
    }
    // The handles hold references too, the root's to the file itself. They go first, so that
    // resetting `file` drops the last one held here; closing must then leave the bytes as they
    // were.
    handles.clear();
    file.reset();
    check(memory.bytes() == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto memory = chf::adopt(new chf_test::CMemoryStream(Bytes(data, data + size)));
    TRef<chf::CChunkFile> file;
    Node root;
    root.container = true;
    std::vector<Handle> handles;
    try {
        file = chf::openChunkFile(memory.get());
        walk(*file, root, 0, handles);
        // A second walk must count the same chunks as the first. It also leaves the iterator at
        // its end, where checkWalk() expects it.
        file->rewind();
        size_t count = 0;
        while (file->next())
            ++count;
        check(count == root.children.size());
    } catch (const chf::CChunkFileError&) {
        // Rejecting a damaged file is a correct result; any other exception escapes and counts as
        // a failure.
        return 0;
    }

    // The type tag is free to choose, so it seeds the changes.
    const Bytes tag(data, data + 8);
    uint64_t seed = 0;
    for (unsigned char byte : tag)
        seed = seed * 131 + byte;
    // The generator works modulo 2147483647, so the seed is brought into 1 to 2147483646 and is
    // never 0.
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(seed % 2147483646 + 1));
    // Taken before any change, while getSize() still gives the area's length in the input; the 16
    // bytes are the tag and the size field.
    const Bytes fileTail(data + 16 + file->getSize(), data + size);
    handles.push_back({&root, file, file});
    changeAndCompare(*memory, file, root, tag, fileTail, handles, random);
    return 0;
}
