// The process-wide list of the 148 music genres of ID3 tags, by number and by spelling.
#pragma once

#include "app/disc/CMusicGenre.h"

#include "framework/core/CObject.h"
#include "framework/core/IArray.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace id3tag {

/// Genres 0 to 147, each with its published name, its other spellings and a display name in
/// the language that is current when the list is first asked for. Unchanged once built.
class CMusicGenreList : public tovu::CObject
{
public:
    /// The one list, built at the first call.
    static tovu::P<CMusicGenreList> getInstance();

    /// The genre one of whose aliases equals `name` without regard to case, or null.
    tovu::P<CMusicGenre> findByName(const tovu::String& name) const;
    /// Null for a number that names no genre.
    tovu::P<CMusicGenre> findByNumber(int number) const;
    /// Indexes into the list, -1 when no genre matches.
    int indexOfName(const tovu::String& name) const;
    int indexOfNumber(int number) const;
    int getCount() const { return m_genres->getCount(); }
    tovu::P<CMusicGenre> getGenre(int index) const;
    void addGenre(CMusicGenre* genre);

private:
    CMusicGenreList();
    ~CMusicGenreList() override;

    tovu::P<tovu::IArray> m_genres;
};

} // namespace id3tag
