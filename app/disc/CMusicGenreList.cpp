/*
 * Builds one table of music genres and searches it by spelling or by number. The constructor works
 * in two passes: the first creates a genre for each published name, with the spellings, display
 * name and localization key of its kSpellings row where there is one, and the second numbers the
 * genres by finding each published name among their aliases. The searches go through the array
 * from the front and return the first match, so they depend on both passes having run.
 */
#include "app/disc/CMusicGenreList.h"

#include "framework/core/CArray.h"
#include "framework/core/Cast.h"
#include "framework/core/Localize.h"
#include "framework/core/TSingletonHolder.h"

#include <iterator>
#include <string>

namespace id3tag {

using tovu::P;
using tovu::String;

namespace {

/// The names of the genre numbers 0 to 147, the ID3v1 list and its extensions.
constexpr const char* kPublishedNames[] = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "Acapella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Negerpunk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Trash Metal",
    "Anime",
    "Jpop",
    "Synthpop",
};
// The position in kPublishedNames is the genre number, so an entry inserted or removed in the
// middle would renumber those after it. The assertion below stops a build with a changed count,
// but not a swap of two entries.
constexpr int kGenreCount = static_cast<int>(std::size(kPublishedNames));
static_assert(kGenreCount == 148);

/// Genres known under several spellings, or whose display name or key is not formed from
/// the published name.
struct Spellings
{
    int number;
    // Comma-separated, as CMusicGenre splits it. The published name must be among the spellings,
    // though its case does not matter, because the constructor numbers a genre by that match;
    // without it the number stays -1.
    const char* aliasText;
    const char* displayName;
    // The whole localization key. Number 37 needs its row for this alone: keyOf would drop the
    // blank from "Sound Clip", while the row's key keeps it.
    const char* key;
};

// Rows are found by number, not by position, so their order is free, but of two rows with one
// number the later would win. Genres that have no row use the published name as their only
// spelling.
constexpr Spellings kSpellings[] = {
    {1, "Classic Rock, ClassicRock", "Classic Rock", "id3tag.MusicGenre.ClassicRock"},
    {7, "Hip-Hop, Hip Hop, HipHop", "Hip-Hop", "id3tag.MusicGenre.Hip-Hop"},
    {10, "New Age, NewAge, New-Age", "New Age", "id3tag.MusicGenre.NewAge"},
    {14, "R&B, R & B, R and B", "R&B", "id3tag.MusicGenre.R&B"},
    {22, "Death Metal, Death-Metal, DeathMetal", "Death Metal", "id3tag.MusicGenre.DeathMetal"},
    {25, "Euro-Techno, Euro Techno, EuroTechno", "Euro Techno", "id3tag.MusicGenre.EuroTechno"},
    {27, "Trip-Hop, Trip Hop, TripHop", "Trip-Hop", "id3tag.MusicGenre.TripHop"},
    {29, "Jazz+Funk, Jazz and Funk, Jazz'n'Funk", "Jazz+Funk", "id3tag.MusicGenre.JazzFunk"},
    {37, "Sound Clip", "Sound Clip", "id3tag.MusicGenre.Sound Clip"},
    {40, "AlternRock, AlternativeRock, Alternative Rock, Alternative-Rock", "Alternative Rock",
     "id3tag.MusicGenre.AlternRock"},
    {46, "Instrumental Pop, Instrumental-Pop, InstrumentalPop", "Instrumental Pop",
     "id3tag.MusicGenre.Instrumental Pop"},
    {47, "Instrumental Rock, InstrumentalRock, Instrumental-Rock", "Instrumental Rock",
     "id3tag.MusicGenre.Instrumental Rock"},
    {51, "Techno-Industrial", "Techno-Industrial", "id3tag.MusicGenre.Techno-Industrial"},
    {53, "Pop-Folk, Pop Folk, PopFolk", "Pop Folk", "id3tag.MusicGenre.PopFolk"},
    {54, "Eurodance, Euro-Dance, Euro Dance", "Euro Dance", "id3tag.MusicGenre.Eurodance"},
    {56, "Southern Rock, SouthernRock, Southern-Rock", "Southern Rock",
     "id3tag.MusicGenre.SouthernRock"},
    {60, "Top 40", "Top 40", "id3tag.MusicGenre.Top 40"},
    {62, "Pop/Funk, Pop Funk, Pop-Funk, PopFunk, Funk Pop, Funk-Pop, FunkPop", "Funk Pop",
     "id3tag.MusicGenre.PopFunk"},
    {64, "Native American", "Native American", "id3tag.MusicGenre.Native American"},
    {66, "New Wave, NewWave, New-Wave", "New Wave", "id3tag.MusicGenre.NewWave"},
    {73, "Acid Punk, Acid-Punk, AcidPunk", "Acid Punk", "id3tag.MusicGenre.AcidPunk"},
    {74, "Acid Jazz, Acid-Jazz, AcidJazz", "Acid Jazz", "id3tag.MusicGenre.AcidJazz"},
    {78, "Rock & Roll, Rock&Roll, Rock'n'Roll, RocknRoll, Rock and Roll", "Rock & Roll",
     "id3tag.MusicGenre.RocknRoll"},
    {79, "Hard Rock, Hard-Rock, HardRock", "Hard Rock", "id3tag.MusicGenre.HardRock"},
    {81, "Folk Rock, Folk-Rock, FolkRock", "Folk Rock", "id3tag.MusicGenre.FolkRock"},
    {91, "Gothic Rock, Gothic-Rock, GothicRock", "Gothic Rock", "id3tag.MusicGenre.GothicRock"},
    {92, "Progressive Rock, Progressive-Rock, ProgressiveRock", "Progressive Rock",
     "id3tag.MusicGenre.ProgressiveRock"},
    {93, "Psychedelic Rock, Psychedelic-Rock, PsychedelicRock", "Psychedelic Rock",
     "id3tag.MusicGenre.PsychedelicRock"},
    {94, "Symphonic Rock, Symphonic-Rock, SymphonicRock", "Symphonic Rock",
     "id3tag.MusicGenre.SymphonicRock"},
    {95, "Slow Rock, Slow-Rock, SlowRock", "Slow Rock", "id3tag.MusicGenre.SlowRock"},
    {98, "Easy Listening, EasyListening, Easy-Listening", "Easy Listening",
     "id3tag.MusicGenre.EasyListening"},
    {118, "Rhythmic Soul, RhythmicSoul, Rhythmic-Soul", "Rhythmic Soul",
     "id3tag.MusicGenre.RhythmicSoul"},
    {121, "Punk Rock, PunkRock, Punk-Rock", "Punk Rock", "id3tag.MusicGenre.PunkRock"},
    {122, "Drum Solo", "Drum Solo", "id3tag.MusicGenre.Drum Solo"},
    {124, "Euro-House, Euro House, EuroHouse", "Euro House", "id3tag.MusicGenre.EuroHouse"},
    {125, "Dance Hall, DanceHall, Dance-Hall", "Dance Hall", "id3tag.MusicGenre.DanceHall"},
    {127, "Drum & Bass, Drum and Bass, Drum 'n' Bass, Drum'n'Bass", "Drum & Bass",
     "id3tag.MusicGenre.Drum'n'Bass"},
    {128, "Club House, Club-House, ClubHouse", "Club-House", "id3tag.MusicGenre.ClubHouse"},
    {132, "Brit Pop, BritPop, Brit-Pop", "BritPop", "id3tag.MusicGenre.BritPop"},
    {134, "Polsk Punk, Polsk-Punk, PolskPunk", "Polsk Punk", "id3tag.MusicGenre.PolskPunk"},
    {137, "Heavy Metal, Heavy-Metal, HeavyMetal", "Heavy Metal", "id3tag.MusicGenre.HeavyMetal"},
    {138, "Black Metal, Black-Metal, BlackMetal", "Black Metal", "id3tag.MusicGenre.BlackMetal"},
    {144, "Trash Metal, Trash-Metal, TrashMetal", "Trash Metal", "id3tag.MusicGenre.TrashMetal"},
    {146, "Jpop, J-Pop, J Pop", "Jpop", "id3tag.MusicGenre.Jpop"},
};

/// "id3tag.MusicGenre." and the name without its blanks and hyphens.
String keyOf(const char* name)
{
    // "Lo-Fi" becomes "id3tag.MusicGenre.LoFi" and "Big Band" becomes "id3tag.MusicGenre.BigBand".
    // Other signs stay, so an "&" or "/" in a name would reach the key; the names that hold one
    // have rows with their own keys.
    std::string key = "id3tag.MusicGenre.";
    for (const char* c = name; *c; ++c) {
        if (*c != ' ' && *c != '-')
            key += *c;
    }
    return tovu::latin1String(key.c_str());
}

tovu::TSingletonHolder<CMusicGenreList> g_instance;

} // namespace

P<CMusicGenreList> CMusicGenreList::getInstance()
{
    // The constructor is private, so the lambda that creates the list has to stand inside a member
    // function.
    return P<CMusicGenreList>(g_instance.get([] { return tovu::adopt(new CMusicGenreList()); }));
}

CMusicGenreList::CMusicGenreList()
{
    // Has to come first: addGenre and getCount both go through m_genres.
    tovu::createArray(m_genres);
    for (int number = 0; number < kGenreCount; ++number) {
        const char* name = kPublishedNames[number];
        // Defaults for a genre without a row: the published name is the only alias and the
        // untranslated display name. The name passes through the comma splitting of CMusicGenre
        // too, so a comma in it would make two aliases.
        String aliasText = tovu::latin1Literal(name);
        String defaultName = aliasText;
        String key = keyOf(name);
        for (const Spellings& spellings : kSpellings) {
            if (spellings.number == number) {
                aliasText = tovu::latin1Literal(spellings.aliasText);
                defaultName = tovu::latin1Literal(spellings.displayName);
                key = tovu::latin1Literal(spellings.key);
            }
        }
        // The display name is looked up here once and stored in the genre, so a later change of
        // language does not alter it. The genre still has the number -1 at this point.
        addGenre(CMusicGenre::create(aliasText, tovu::localize(key, defaultName)).get());
    }
    // Numbers the genres by name instead of by position. For number 81 the name "Folk-Rock"
    // matches the second alias of the row "Folk Rock, Folk-Rock, FolkRock", so that genre gets 81.
    // Were a published name also an alias of another genre, both would match and the highest
    // matching number would stay, so the spellings of different genres have to be kept apart.
    for (int number = 0; number < kGenreCount; ++number) {
        const String name = tovu::latin1Literal(kPublishedNames[number]);
        for (int i = 0; i < getCount(); ++i) {
            const P<CMusicGenre> genre = getGenre(i);
            if (genre->matchesName(name))
                genre->setNumber(number);
        }
    }
}

CMusicGenreList::~CMusicGenreList() = default;

P<CMusicGenre> CMusicGenreList::findByName(const String& name) const
{
    // A negative index means no match and must not reach getGenre, which would pass it on to the
    // array.
    const int index = indexOfName(name);
    return index < 0 ? nullptr : getGenre(index);
}

P<CMusicGenre> CMusicGenreList::findByNumber(int number) const
{
    const int index = indexOfNumber(number);
    return index < 0 ? nullptr : getGenre(index);
}

int CMusicGenreList::indexOfName(const String& name) const
{
    // The name may be any alias in any case: "hiphop" gives 7 through the third spelling of that
    // row.
    for (int i = 0; i < getCount(); ++i) {
        if (getGenre(i)->matchesName(name))
            return i;
    }
    return -1;
}

int CMusicGenreList::indexOfNumber(int number) const
{
    // Numbers are compared rather than used as an index, so the search still holds when addGenre
    // has appended a genre whose number is not its position.
    for (int i = 0; i < getCount(); ++i) {
        if (getGenre(i)->getNumber() == number)
            return i;
    }
    return -1;
}

P<CMusicGenre> CMusicGenreList::getGenre(int index) const
{
    return P<CMusicGenre>(tovu::castOrThrow<CMusicGenre>(m_genres->get(index)));
}

void CMusicGenreList::addGenre(CMusicGenre* genre)
{
    // Appends without assigning a number or looking for duplicates; a genre added here keeps the
    // number it came with, -1 if it was given none.
    m_genres->add(genre);
}

} // namespace id3tag
