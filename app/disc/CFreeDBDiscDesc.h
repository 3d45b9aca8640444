// One match of a CDDB query: category, disc id and title line.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace freedb {

class CFreeDBDiscDesc : public tovu::CObject
{
public:
    /// A null text leaves that field empty.
    static tovu::P<CFreeDBDiscDesc> create(const tovu::String& category, uint32_t discId,
                                           const tovu::String& title);

    const tovu::String& getCategory() const { return m_category; }
    uint32_t getDiscId() const { return m_discId; }
    /// Normally the artist, " / " and the disc title.
    const tovu::String& getTitle() const { return m_title; }

private:
    CFreeDBDiscDesc(const tovu::String& category, uint32_t discId, const tovu::String& title);

    tovu::String m_category;
    uint32_t m_discId;
    tovu::String m_title;
};

} // namespace freedb
