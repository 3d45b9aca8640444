// What the pictures of a file (a project, a theme) weigh as reading the file back weighs
// them (CReadBudget): the pixels of each picture, with the memory its decoder works in
// (PictureCost), against the bytes of the pictures stored as they came, which the file takes
// at least and which buy it room for more pixels. The editor's ceiling is this rule, read
// before a change is made.
#pragma once

#include "app/document/pictures/PictureCost.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace slx {

class KeptPicture;

/// Counts the pictures of the elements added to it. The same bytes shown by several elements
/// are stored once when the file is written, and counted once here however many elements add
/// them; a picture encoded anew when the file is written (one kept as its pixels) and the
/// pictures inside a text count for every use, and their bytes, not known before the file is
/// written, count as none.
class CPictureTally
{
public:
    /// Counts one use of `picture`: one kept with its bytes adds its stored cost and its bytes
    /// at its first use only; one kept as its pixels alone adds its pixels at every use.
    void AddPicture(const KeptPicture& picture);
    /// Counts `pixels` of a picture stored anew at every use.
    void AddPixels(uint64_t pixels);
    /// Counts every use that `other` counts.
    void Add(const CPictureTally& other);
    /// Takes away the uses that `other` counts, as if they had never been added: bytes count
    /// until their last use goes, pixels counted at every use go down by `other`'s. What this
    /// tally does not hold is left alone.
    void Remove(const CPictureTally& other);

    /// Whether nothing was counted.
    bool IsEmpty() const { return m_stored.empty() && m_pixelsEveryUse == 0; }
    /// The pixels counted, as a file's budget counts them (CReadBudget::SpendPicture).
    uint64_t GetPixels() const { return m_storedPixels + m_pixelsEveryUse; }
    /// The bytes of the pictures stored as they came, each once.
    uint64_t GetStoredBytes() const { return m_storedBytes; }
    /// The pixels a file holding no more than the stored bytes may hold when it is read back
    /// (CReadBudget::PixelLimit of those bytes): a file holding these pictures takes at least
    /// their bytes, so reading it back admits them while GetPixels is not above this.
    uint64_t GetPixelLimit() const;
    /// GetPixels less GetPixelLimit: above zero, the pixels past what the file may hold;
    /// zero or below, the room left.
    int64_t GetExcess() const;

private:
    /// Bytes by their content, hashed once (KeptPicture::GetBytesHash).
    struct Key
    {
        std::string_view bytes;
        size_t hash;
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const { return key.hash; }
    };
    struct KeyEqual
    {
        bool operator()(const Key& a, const Key& b) const
        {
            return a.bytes.data() == b.bytes.data() ? a.bytes.size() == b.bytes.size()
                                                    : a.hash == b.hash && a.bytes == b.bytes;
        }
    };
    struct Stored
    {
        /// Keeps the key's bytes alive.
        std::shared_ptr<const std::string> bytes;
        uint64_t pixels;
        int64_t uses;
    };

    void addUses(const Key& key, const Stored& stored, int64_t uses);

    std::unordered_map<Key, Stored, KeyHash, KeyEqual> m_stored;
    uint64_t m_storedPixels = 0;
    uint64_t m_storedBytes = 0;
    uint64_t m_pixelsEveryUse = 0;
};

} // namespace slx
