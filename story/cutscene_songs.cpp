#include "story/cutscene_songs.h"

// The seven songs, word by word with the second on the scene's clock at which each lights.
// Verses 0 to 7 fall between 2.9 s and 28.7 s, 8 to 11 between 32.3 s and 46.7 s.

namespace {

// Song 0: the intro, before the first stage.
constexpr SongWord kSong0Line0[] = {
    {"Now", 3.037f}, {"the", 3.348f},  {"old", 3.659f}, {"road", 3.970f},  {"calls", 4.281f},
    {"you", 4.593f}, {"from", 4.904f}, {"the", 5.215f}, {"misty", 5.526f}, {"hills", 5.837f}};
constexpr SongWord kSong0Line1[] = {{"a", 6.237f},       {"kingdom", 6.637f}, {"sleeps", 7.037f},
                                    {"beneath", 7.437f}, {"a", 7.837f},       {"spell", 8.237f},
                                    {"of", 8.637f},      {"grey", 9.037f}};
// Seven words stretch the step to 2.8 / 6 = 0.467 s, rounded to the millisecond: 9.437, 9.904,
// 10.370. A comma belongs to its word and has no time of its own.
constexpr SongWord kSong0Line2[] = {{"the", 9.437f},      {"fields", 9.904f}, {"are", 10.370f},
                                    {"silent,", 10.837f}, {"wells", 11.304f}, {"run", 11.770f},
                                    {"dry", 12.237f}};
constexpr SongWord kSong0Line3[] = {{"so", 12.637f},     {"gather", 12.948f}, {"all", 13.259f},
                                    {"the", 13.570f},    {"things", 13.881f}, {"the", 14.193f},
                                    {"meadow", 14.504f}, {"still", 14.815f},  {"can", 15.126f},
                                    {"give", 15.437f}};
// The second picture starts at 16 s, between the first word at 15.837 and the second at 16.304.
constexpr SongWord kSong0Line4[] = {{"with", 15.837f}, {"feather,", 16.304f}, {"jade", 16.770f},
                                    {"and", 17.237f},  {"drops", 17.704f},    {"of", 18.170f},
                                    {"blue", 18.637f}};
// Verse lines start 3.2 s apart: 15.837 + 3.2 = 19.037. To keep that grid, an added word must
// shrink the step and not push later lines back.
constexpr SongWord kSong0Line5[] = {{"the", 19.037f},  {"potion", 19.437f}, {"waits", 19.837f},
                                    {"for", 20.237f},  {"hands", 20.637f},  {"that", 21.037f},
                                    {"dare", 21.437f}, {"it", 21.837f}};
constexpr SongWord kSong0Line6[] = {{"come", 22.237f},  {"and", 22.587f}, {"follow", 22.937f},
                                    {"where", 23.287f}, {"the", 23.637f}, {"little", 23.987f},
                                    {"imp", 24.337f},   {"is", 24.687f},  {"leading", 25.037f}};
// Nothing new lights between 28.237 and 32.500; the third picture starts inside that pause, at 32
// s.
constexpr SongWord kSong0Line7[] = {{"match", 25.437f}, {"the", 25.787f},    {"stones", 26.137f},
                                    {"in", 26.487f},    {"threes", 26.837f}, {"and", 27.187f},
                                    {"watch", 27.537f}, {"them", 27.887f},   {"fly", 28.237f}};
// From here a line spans 2.9 s, so six words step by 2.9 / 5 = 0.58 s, the longest step in the
// songs.
constexpr SongWord kSong0Line8[] = {{"oh", 32.500f},   {"Quillora,", 33.080f}, {"wake", 33.660f},
                                    {"from", 34.240f}, {"your", 34.820f},      {"sleep", 35.400f}};
constexpr SongWord kSong0Line9[] = {{"every", 36.000f},   {"chain", 36.414f},  {"we", 36.829f},
                                    {"build", 37.243f},   {"brings", 37.657f}, {"the", 38.071f},
                                    {"morning", 38.486f}, {"near", 38.900f}};
constexpr SongWord kSong0Line10[] = {{"so", 39.500f},   {"take", 39.983f},   {"the", 40.467f},
                                     {"path", 40.950f}, {"across", 41.433f}, {"the", 41.917f},
                                     {"green", 42.400f}};
// The last word lights at 45.900, about 4.2 s before the scene ends by itself at 50.1 s.
constexpr SongWord kSong0Line11[] = {{"and", 43.000f},  {"never", 43.483f},  {"let", 43.967f},
                                     {"the", 44.450f},  {"potion", 44.933f}, {"bottle", 45.417f},
                                     {"drain", 45.900f}};
constexpr SongLine kSong0[kSongLineCount] = {
    {kSong0Line0, 10}, {kSong0Line1, 8}, {kSong0Line2, 7},  {kSong0Line3, 10},
    {kSong0Line4, 7},  {kSong0Line5, 8}, {kSong0Line6, 9},  {kSong0Line7, 9},
    {kSong0Line8, 6},  {kSong0Line9, 8}, {kSong0Line10, 7}, {kSong0Line11, 7},
};

// Song 1: after stage 1.
constexpr SongWord kSong1Line0[] = {{"the", 3.048f},     {"meadow", 3.448f}, {"sings", 3.848f},
                                    {"again,", 4.248f},  {"its", 4.648f},    {"flowers", 5.048f},
                                    {"shining", 5.448f}, {"bright", 5.848f}};
// The line sits 0.011 s after its counterpart in song 0: 6.237 + 0.011 = 6.248. Nine words step by
// 2.8 / 8 = 0.35 s.
constexpr SongWord kSong1Line1[] = {{"but", 6.248f},  {"down", 6.598f},  {"beside", 6.948f},
                                    {"the", 7.298f},  {"sea", 7.648f},   {"the", 7.998f},
                                    {"tide", 8.348f}, {"turns", 8.698f}, {"strange", 9.048f}};
// The step depends on the word count alone, so "whispering" gets the same 0.467 s as "of".
constexpr SongWord kSong1Line2[] = {{"the", 9.448f},         {"shells", 9.915f}, {"are", 10.381f},
                                    {"whispering", 10.848f}, {"of", 11.315f},    {"a", 11.781f},
                                    {"sorrow", 12.248f}};
constexpr SongWord kSong1Line3[] = {{"the", 12.648f},    {"gulls", 13.048f}, {"have", 13.448f},
                                    {"lost", 13.848f},   {"their", 14.248f}, {"way", 14.648f},
                                    {"across", 15.048f}, {"foam", 15.448f}};
constexpr SongWord kSong1Line4[] = {{"we", 15.848f},    {"walk", 16.198f}, {"the", 16.548f},
                                    {"shore", 16.898f}, {"with", 17.248f}, {"salt", 17.598f},
                                    {"upon", 17.948f},  {"our", 18.298f},  {"boots", 18.648f}};
constexpr SongWord kSong1Line5[] = {{"and", 19.048f},    {"every", 19.448f},  {"wave", 19.848f},
                                    {"brings", 20.248f}, {"pearls", 20.648f}, {"for", 21.048f},
                                    {"us", 21.448f},     {"all", 21.848f}};
// Repeated words are separate entries with their own times: "link" comes at 22.248 and again at
// 23.298, three steps later.
constexpr SongWord kSong1Line6[] = {{"link", 22.248f}, {"the", 22.598f}, {"coral,", 22.948f},
                                    {"link", 23.298f}, {"the", 23.648f}, {"amber,", 23.998f},
                                    {"let", 24.348f},  {"it", 24.698f},  {"shine", 25.048f}};
constexpr SongWord kSong1Line7[] = {{"the", 25.448f}, {"helper", 25.848f}, {"laughs", 26.248f},
                                    {"and", 26.648f}, {"points", 27.048f}, {"the", 27.448f},
                                    {"way", 27.848f}, {"ahead", 28.248f}};
// Ten words in 2.9 s step by 2.9 / 9 = 0.322 s, from 32.511 to 35.411.
constexpr SongWord kSong1Line8[] = {{"oh", 32.511f},   {"Quillora,", 32.833f}, {"hear", 33.155f},
                                    {"the", 33.478f},  {"ocean", 33.800f},     {"calling", 34.122f},
                                    {"out", 34.444f},  {"your", 34.767f},      {"name", 35.089f},
                                    {"today", 35.411f}};
constexpr SongWord kSong1Line9[] = {
    {"we", 36.011f}, {"carry", 36.333f},  {"all", 36.655f},  {"the", 36.978f}, {"colours", 37.300f},
    {"of", 37.622f}, {"spring", 37.944f}, {"into", 38.267f}, {"the", 38.589f}, {"blue", 38.911f}};
// The step of 2.9 / 8 = 0.3625 s does not fit whole milliseconds, so the gaps alternate between
// 0.362 and 0.363 s.
constexpr SongWord kSong1Line10[] = {{"so", 39.511f},   {"gather", 39.873f},    {"up", 40.236f},
                                     {"the", 40.599f},  {"treasures", 40.961f}, {"the", 41.324f},
                                     {"tide", 41.686f}, {"has", 42.049f},       {"left", 42.411f}};
constexpr SongWord kSong1Line11[] = {{"and", 43.011f},    {"keep", 43.373f},    {"the", 43.736f},
                                     {"bottle", 44.099f}, {"full", 44.461f},    {"until", 44.824f},
                                     {"the", 45.186f},    {"evening", 45.549f}, {"comes", 45.911f}};
// A verse that gains or loses a word needs its count changed in the same row; the compiler does
// not compare the two.
constexpr SongLine kSong1[kSongLineCount] = {
    {kSong1Line0, 8},  {kSong1Line1, 9},  {kSong1Line2, 7},  {kSong1Line3, 8},
    {kSong1Line4, 9},  {kSong1Line5, 8},  {kSong1Line6, 9},  {kSong1Line7, 8},
    {kSong1Line8, 10}, {kSong1Line9, 10}, {kSong1Line10, 9}, {kSong1Line11, 9},
};

// Song 2: after stage 2.
constexpr SongWord kSong2Line0[] = {{"the", 3.059f},   {"sea", 3.409f},  {"is", 3.759f},
                                    {"calm,", 4.109f}, {"the", 4.459f},  {"harbour", 4.809f},
                                    {"bells", 5.159f}, {"ring", 5.509f}, {"clear", 5.859f}};
// Word w lights at 6.259 + 0.35 * w, so "cliffs", with w = 4, comes at 7.659.
constexpr SongWord kSong2Line1[] = {{"and", 6.259f},    {"far", 6.609f},     {"beyond", 6.959f},
                                    {"the", 7.309f},    {"cliffs", 7.659f},  {"the", 8.009f},
                                    {"forest", 8.359f}, {"gathers", 8.709f}, {"green", 9.059f}};
constexpr SongWord kSong2Line2[] = {{"the", 9.459f},       {"hollow", 9.859f}, {"oaks", 10.259f},
                                    {"remember", 10.659f}, {"all", 11.059f},   {"the", 11.459f},
                                    {"older", 11.859f},    {"days", 12.259f}};
constexpr SongWord kSong2Line3[] = {{"where", 12.659f}, {"owls", 12.970f},  {"keep", 13.281f},
                                    {"watch", 13.592f}, {"and", 13.903f},   {"mushrooms", 14.215f},
                                    {"glow", 14.526f},  {"along", 14.837f}, {"the", 15.148f},
                                    {"trail", 15.459f}};
constexpr SongWord kSong2Line4[] = {{"we", 15.859f},    {"find", 16.259f}, {"the", 16.659f},
                                    {"roots", 17.059f}, {"and", 17.459f},  {"berries", 17.859f},
                                    {"in", 18.259f},    {"the", 18.659f}};
constexpr SongWord kSong2Line5[] = {{"shade,", 19.059f}, {"and", 19.459f},  {"moss", 19.859f},
                                    {"that", 20.259f},   {"hums", 20.659f}, {"a", 21.059f},
                                    {"quiet", 21.459f},  {"tune", 21.859f}};
// The middle word falls halfway through the span: 22.259 + 1.4 = 23.659.
constexpr SongWord kSong2Line6[] = {{"the", 22.259f},  {"magic", 22.726f},   {"points", 23.192f},
                                    {"are", 23.659f},  {"shining", 24.126f}, {"blue", 24.592f},
                                    {"below", 25.059f}};
constexpr SongWord kSong2Line7[] = {{"so", 25.459f},    {"trace", 25.859f},  {"your", 26.259f},
                                    {"chain", 26.659f}, {"across", 27.059f}, {"the", 27.459f},
                                    {"blue", 27.859f},  {"tiles", 28.259f}};
// Eleven words bring the step down to 2.9 / 10 = 0.29 s, the shortest in the songs.
constexpr SongWord kSong2Line8[] = {
    {"oh", 32.522f},     {"Quillora,", 32.812f}, {"through", 33.102f}, {"the", 33.392f},
    {"leaves", 33.682f}, {"the", 33.972f},       {"morning", 34.262f}, {"sun", 34.552f},
    {"is", 34.842f},     {"breaking", 35.132f},  {"slow", 35.422f}};
constexpr SongWord kSong2Line9[] = {{"every", 36.022f}, {"spell", 36.344f},   {"we", 36.666f},
                                    {"cast", 36.989f},  {"will", 37.311f},    {"chase", 37.633f},
                                    {"the", 37.955f},   {"shadows", 38.278f}, {"far", 38.600f},
                                    {"away", 38.922f}};
constexpr SongWord kSong2Line10[] = {
    {"the", 39.522f},     {"staff", 39.884f},    {"is", 40.247f},
    {"glowing", 40.609f}, {"brighter", 40.972f}, {"as", 41.334f},
    {"the", 41.697f},     {"points", 42.059f},   {"rise", 42.422f}};
constexpr SongWord kSong2Line11[] = {{"and", 43.022f},    {"still", 43.384f}, {"the", 43.747f},
                                     {"road", 44.109f},   {"goes", 44.472f},  {"on", 44.834f},
                                     {"toward", 45.197f}, {"the", 45.559f},   {"sand", 45.922f}};
// LoadLyrics passes each count to the LyricLine it creates and then writes that many words, so the
// count governs both steps.
constexpr SongLine kSong2[kSongLineCount] = {
    {kSong2Line0, 9},  {kSong2Line1, 9},  {kSong2Line2, 8},  {kSong2Line3, 10},
    {kSong2Line4, 8},  {kSong2Line5, 8},  {kSong2Line6, 7},  {kSong2Line7, 8},
    {kSong2Line8, 11}, {kSong2Line9, 10}, {kSong2Line10, 9}, {kSong2Line11, 9},
};

// Song 3: after stage 3.
constexpr SongWord kSong3Line0[] = {{"the", 3.070f},   {"forest", 3.470f},  {"breathes,", 3.870f},
                                    {"its", 4.270f},   {"ancient", 4.670f}, {"heart", 5.070f},
                                    {"awake", 5.470f}, {"again", 5.870f}};
// Ten words at 0.311 s, from 6.270 to 9.070. Neighbouring lines do not move when the count
// differs, since the span stays 2.8 s.
constexpr SongWord kSong3Line1[] = {{"now", 6.270f},     {"golden", 6.581f},  {"dunes", 6.892f},
                                    {"are", 7.203f},     {"rolling", 7.514f}, {"out", 7.826f},
                                    {"beneath", 8.137f}, {"an", 8.448f},      {"endless", 8.759f},
                                    {"sky", 9.070f}};
constexpr SongWord kSong3Line2[] = {{"the", 9.470f},   {"wind", 9.937f}, {"is", 10.403f},
                                    {"dry,", 10.870f}, {"the", 11.337f}, {"wells", 11.803f},
                                    {"deep", 12.270f}};
// The entries for "the" have indices 2, 5 and 8, so they are three steps apart: 13.292, 14.226 and
// 15.159.
constexpr SongWord kSong3Line3[] = {{"we", 12.670f},     {"search", 12.981f}, {"the", 13.292f},
                                    {"ruins", 13.603f},  {"for", 13.914f},    {"the", 14.226f},
                                    {"scarab", 14.537f}, {"and", 14.848f},    {"the", 15.159f},
                                    {"sulphur", 15.470f}};
// The second picture starts at 16 s, after "a" at 15.870 and before "mirage" at 16.220.
constexpr SongWord kSong3Line4[] = {{"a", 15.870f},   {"mirage", 16.220f},  {"dances", 16.570f},
                                    {"far", 16.920f}, {"away", 17.270f},    {"across", 17.620f},
                                    {"the", 17.970f}, {"shining", 18.320f}, {"sand", 18.670f}};
constexpr SongWord kSong3Line5[] = {{"the", 19.070f},    {"camels", 19.537f}, {"rest", 20.003f},
                                    {"beside", 20.470f}, {"the", 20.937f},    {"silver", 21.403f},
                                    {"stars", 21.870f}};
constexpr SongWord kSong3Line6[] = {{"but", 22.270f},      {"we", 22.670f},     {"keep", 23.070f},
                                    {"walking,", 23.470f}, {"chains", 23.870f}, {"of", 24.270f},
                                    {"three", 24.670f},    {"or", 25.070f}};
// Seven words end at 28.270, and the next one waits until 32.533, a pause of 4.263 s as in the
// other songs.
constexpr SongWord kSong3Line7[] = {{"the", 25.470f},   {"scroll", 25.937f}, {"still", 26.403f},
                                    {"lists", 26.870f}, {"the", 27.337f},    {"things", 27.803f},
                                    {"needed", 28.270f}};
// Begins 0.533 s after the third picture starts, while its one-second fade is under way.
constexpr SongWord kSong3Line8[] = {{"oh", 32.533f},     {"Quillora,", 33.016f}, {"hold", 33.500f},
                                    {"the", 33.983f},    {"water", 34.466f},     {"close", 34.950f},
                                    {"tonight", 35.433f}};
constexpr SongWord kSong3Line9[] = {{"under", 36.033f}, {"sun", 36.355f}, {"and", 36.677f},
                                    {"moon", 37.000f},  {"the", 37.322f}, {"desert", 37.644f},
                                    {"gives", 37.966f}, {"its", 38.289f}, {"secrets", 38.611f},
                                    {"up", 38.933f}};
constexpr SongWord kSong3Line10[] = {{"so", 39.533f},    {"drink", 39.895f},  {"the", 40.258f},
                                     {"night", 40.620f}, {"and", 40.983f},    {"count", 41.346f},
                                     {"the", 41.708f},   {"cactus", 42.071f}, {"flowers", 42.433f}};
// Ten words step by 0.322 s; the last comes at 43.033 + 2.9 = 45.933.
constexpr SongWord kSong3Line11[] = {{"tomorrow", 43.033f}, {"brings", 43.355f}, {"the", 43.677f},
                                     {"jungle", 44.000f},   {"and", 44.322f},    {"the", 44.644f},
                                     {"rain", 44.966f},     {"that", 45.289f},   {"never", 45.611f},
                                     {"ends", 45.933f}};
constexpr SongLine kSong3[kSongLineCount] = {
    {kSong3Line0, 8}, {kSong3Line1, 10}, {kSong3Line2, 7},  {kSong3Line3, 10},
    {kSong3Line4, 9}, {kSong3Line5, 7},  {kSong3Line6, 8},  {kSong3Line7, 7},
    {kSong3Line8, 7}, {kSong3Line9, 10}, {kSong3Line10, 9}, {kSong3Line11, 10},
};

// Song 4: after stage 4.
constexpr SongWord kSong4Line0[] = {{"the", 3.081f},     {"sand", 3.481f}, {"behind", 3.881f},
                                    {"us,", 4.281f},     {"cool", 4.681f}, {"the", 5.081f},
                                    {"evening", 5.481f}, {"air", 5.881f}};
// Seven words at 0.467 s: the fourth, "rain", lies in the middle of the span at 6.281 + 1.4 =
// 7.681.
constexpr SongWord kSong4Line1[] = {{"and", 6.281f},   {"green", 6.748f}, {"the", 7.214f},
                                    {"rain", 7.681f},  {"on", 8.148f},    {"jungle", 8.614f},
                                    {"leaves", 9.081f}};
constexpr SongWord kSong4Line2[] = {{"the", 9.481f},  {"parrots", 9.881f}, {"shout,", 10.281f},
                                    {"the", 10.681f}, {"rivers", 11.081f}, {"twist", 11.481f},
                                    {"and", 11.881f}, {"turn", 12.281f}};
constexpr SongWord kSong4Line3[] = {{"vines", 12.681f}, {"are", 13.241f}, {"curling", 13.801f},
                                    {"round", 14.361f}, {"the", 14.921f}, {"temple", 15.481f}};
// Follows the slowest verse line with ten words at 0.311 s, so the pace nearly doubles without a
// change of span.
constexpr SongWord kSong4Line4[] = {{"the", 15.881f},     {"frogs", 16.192f}, {"are", 16.503f},
                                    {"singing", 16.814f}, {"songs", 17.125f}, {"of", 17.437f},
                                    {"emerald", 17.748f}, {"along", 18.059f}, {"the", 18.370f},
                                    {"stream", 18.681f}};
constexpr SongWord kSong4Line5[] = {
    {"we", 19.081f},       {"gather", 19.431f}, {"orchids,", 19.781f},
    {"feathers", 20.131f}, {"and", 20.481f},    {"the", 20.831f},
    {"heavy", 21.181f},    {"golden", 21.531f}, {"fruit", 21.881f}};
// Two phrases share the line; the comma after "bright" adds no pause, and "let" follows one normal
// step later, at 24.459.
constexpr SongWord kSong4Line6[] = {{"watch", 22.281f},   {"the", 22.592f},  {"chain", 22.903f},
                                    {"grow", 23.214f},    {"long", 23.525f}, {"and", 23.837f},
                                    {"bright,", 24.148f}, {"let", 24.459f},  {"it", 24.770f},
                                    {"fall", 25.081f}};
constexpr SongWord kSong4Line7[] = {{"the", 25.481f},     {"imp", 25.831f},   {"is", 26.181f},
                                    {"dancing", 26.531f}, {"on", 26.881f},    {"a", 27.231f},
                                    {"stone", 27.581f},   {"above", 27.931f}, {"the", 28.281f}};
// The start is 32.500 plus four song offsets of 0.011 s, which makes 32.544.
constexpr SongWord kSong4Line8[] = {{"oh", 32.544f},     {"Quillora,", 32.866f}, {"drums", 33.188f},
                                    {"are", 33.511f},    {"beating", 33.833f},   {"deep", 34.155f},
                                    {"within", 34.477f}, {"the", 34.800f},       {"trees", 35.122f},
                                    {"tonight", 35.444f}};
constexpr SongWord kSong4Line9[] = {{"every", 36.044f},    {"colour", 36.366f}, {"of", 36.688f},
                                    {"the", 37.011f},      {"world", 37.333f},  {"is", 37.655f},
                                    {"blooming", 37.977f}, {"where", 38.300f},  {"we", 38.622f},
                                    {"walk", 38.944f}};
constexpr SongWord kSong4Line10[] = {{"cast", 39.544f},    {"the", 39.906f},   {"spell", 40.269f},
                                     {"when", 40.631f},    {"stuck", 40.994f}, {"or", 41.356f},
                                     {"needing", 41.719f}, {"some", 42.081f},  {"help", 42.444f}};
// Eight words step by 2.9 / 7 = 0.414 s and end at 45.944, which still leaves over 4 s before the
// scene closes.
constexpr SongWord kSong4Line11[] = {{"the", 43.044f},  {"last", 43.458f},  {"dark", 43.873f},
                                     {"gate", 44.287f}, {"is", 44.701f},    {"waiting", 45.115f},
                                     {"just", 45.530f}, {"beyond", 45.944f}};
constexpr SongLine kSong4[kSongLineCount] = {
    {kSong4Line0, 8},  {kSong4Line1, 7},  {kSong4Line2, 8},  {kSong4Line3, 6},
    {kSong4Line4, 10}, {kSong4Line5, 9},  {kSong4Line6, 10}, {kSong4Line7, 9},
    {kSong4Line8, 10}, {kSong4Line9, 10}, {kSong4Line10, 9}, {kSong4Line11, 8},
};

// Song 5: after stage 5.
constexpr SongWord kSong5Line0[] = {{"the", 3.092f},    {"jungle", 3.492f}, {"sleeps,", 3.892f},
                                    {"the", 4.292f},    {"drums", 4.692f},  {"have", 5.092f},
                                    {"fallen", 5.492f}, {"still", 5.892f}};
constexpr SongWord kSong5Line1[] = {{"and", 6.292f},     {"now", 6.603f},  {"the", 6.914f},
                                    {"path", 7.225f},    {"goes", 7.536f}, {"down", 7.848f},
                                    {"beneath", 8.159f}, {"the", 8.470f},  {"mountain", 8.781f},
                                    {"roots", 9.092f}};
constexpr SongWord kSong5Line2[] = {{"into", 9.492f},     {"the", 9.842f},   {"caves", 10.192f},
                                    {"where", 10.542f},   {"only", 10.892f}, {"the", 11.242f},
                                    {"shadows", 11.592f}, {"ever", 11.942f}, {"sing", 12.292f}};
constexpr SongWord kSong5Line3[] = {{"the", 12.692f},  {"lanterns", 13.042f}, {"flicker,", 13.392f},
                                    {"cold", 13.742f}, {"the", 14.092f},      {"stone,", 14.442f},
                                    {"deep", 14.792f}, {"the", 15.142f},      {"night", 15.492f}};
constexpr SongWord kSong5Line4[] = {
    {"the", 15.892f},      {"ghosts", 16.242f}, {"are", 16.592f},
    {"drifting", 16.942f}, {"slowly", 17.292f}, {"through", 17.642f},
    {"the", 17.992f},      {"bone", 18.342f},   {"halls", 18.692f}};
constexpr SongWord kSong5Line5[] = {{"we", 19.092f},     {"hold", 19.492f}, {"the", 19.892f},
                                    {"potion", 20.292f}, {"high", 20.692f}, {"to", 21.092f},
                                    {"light", 21.492f},  {"the", 21.892f}};
// The word "gather" has three entries, two steps of 0.4 s apart: 22.292, 23.092 and 23.892.
constexpr SongWord kSong5Line6[] = {{"gather", 22.292f}, {"embers,", 22.692f}, {"gather", 23.092f},
                                    {"ashes,", 23.492f}, {"gather", 23.892f},  {"all", 24.292f},
                                    {"your", 24.692f},   {"courage", 25.092f}};
constexpr SongWord kSong5Line7[] = {{"the", 25.492f},     {"guardian", 25.892f}, {"is", 26.292f},
                                    {"waiting", 26.692f}, {"at", 27.092f},       {"the", 27.492f},
                                    {"final", 27.892f},   {"door", 28.292f}};
// Eleven words again need the 0.29 s step: 32.555 + 10 * 0.29 = 35.455.
constexpr SongWord kSong5Line8[] = {{"oh", 32.555f},     {"Quillora,", 32.845f}, {"do", 33.135f},
                                    {"not", 33.425f},    {"fear", 33.715f},      {"the", 34.005f},
                                    {"dark,", 34.295f},  {"we", 34.585f},        {"are", 34.875f},
                                    {"nearly", 35.165f}, {"home", 35.455f}};
constexpr SongWord kSong5Line9[] = {{"one", 36.055f},   {"more", 36.417f},  {"chain", 36.780f},
                                    {"will", 37.142f},  {"break", 37.505f}, {"the", 37.867f},
                                    {"spell", 38.230f}, {"of", 38.593f},    {"grey", 38.955f}};
constexpr SongWord kSong5Line10[] = {{"sing", 39.555f},  {"it", 39.969f},  {"louder,", 40.384f},
                                     {"let", 40.798f},   {"the", 41.212f}, {"echoes", 41.626f},
                                     {"carry", 42.041f}, {"far", 42.455f}};
constexpr SongWord kSong5Line11[] = {{"and", 43.055f},     {"bring", 43.377f}, {"the", 43.699f},
                                     {"morning", 44.022f}, {"back", 44.344f},  {"to", 44.666f},
                                     {"every", 44.988f},   {"field", 45.311f}, {"we", 45.633f},
                                     {"crossed", 45.955f}};
// The rows keep the singing order, because the scene copies them by index and does not sort by
// time.
constexpr SongLine kSong5[kSongLineCount] = {
    {kSong5Line0, 8},  {kSong5Line1, 10}, {kSong5Line2, 9},  {kSong5Line3, 9},
    {kSong5Line4, 9},  {kSong5Line5, 8},  {kSong5Line6, 8},  {kSong5Line7, 8},
    {kSong5Line8, 11}, {kSong5Line9, 9},  {kSong5Line10, 8}, {kSong5Line11, 10},
};

// Song 6: the outro, after the last stage.
constexpr SongWord kSong6Line0[] = {{"the", 3.103f},     {"spell", 3.503f}, {"is", 3.903f},
                                    {"broken,", 4.303f}, {"the", 4.703f},   {"sky", 5.103f},
                                    {"is", 5.503f},      {"blue", 5.903f}};
constexpr SongWord kSong6Line1[] = {{"the", 6.303f},   {"wells", 6.703f}, {"are", 7.103f},
                                    {"full,", 7.503f}, {"the", 7.903f},   {"meadow", 8.303f},
                                    {"bells", 8.703f}, {"ring", 9.103f}};
// Nine words at 0.35 s: "window", with index 5, comes at 9.503 + 1.75 = 11.253.
constexpr SongWord kSong6Line2[] = {{"from", 9.503f},    {"sea", 9.853f},    {"to", 10.203f},
                                    {"desert", 10.553f}, {"every", 10.903f}, {"window", 11.253f},
                                    {"opens", 11.603f},  {"up", 11.953f},    {"wide", 12.303f}};
constexpr SongWord kSong6Line3[] = {{"the", 12.703f},   {"jungle", 13.053f}, {"and", 13.403f},
                                    {"the", 13.753f},   {"forest", 14.103f}, {"and", 14.453f},
                                    {"caves", 14.803f}, {"are", 15.153f},    {"singing", 15.503f}};
// The second picture starts at 16 s, less than 0.1 s after the first word at 15.903.
constexpr SongWord kSong6Line4[] = {
    {"we", 15.903f},    {"gathered", 16.214f}, {"every", 16.525f}, {"feather,", 16.836f},
    {"every", 17.147f}, {"stone", 17.459f},    {"and", 17.770f},   {"drop", 18.081f},
    {"of", 18.392f},    {"light", 18.703f}};
constexpr SongWord kSong6Line5[] = {{"the", 19.103f},      {"imp", 19.414f},    {"is", 19.725f},
                                    {"bowing", 20.036f},   {"low,", 20.347f},   {"the", 20.659f},
                                    {"guardian", 20.970f}, {"smiles", 21.281f}, {"at", 21.592f},
                                    {"last", 21.903f}};
constexpr SongWord kSong6Line6[] = {
    {"oh", 22.303f},      {"Quillora,", 22.653f}, {"sleep", 23.003f},
    {"no", 23.353f},      {"more,", 23.703f},     {"your", 24.053f},
    {"morning", 24.403f}, {"has", 24.753f},       {"come", 25.103f}};
// Ends at 28.303, the latest verse word of the songs, and still well before the third picture at
// 32 s.
constexpr SongWord kSong6Line7[] = {
    {"and", 25.503f}, {"every", 25.814f},   {"road", 26.125f}, {"we", 26.436f}, {"walked", 26.747f},
    {"is", 27.059f},  {"shining", 27.370f}, {"gold", 27.681f}, {"in", 27.992f}, {"sun", 28.303f}};
constexpr SongWord kSong6Line8[] = {{"so", 32.566f},      {"raise", 32.928f}, {"a", 33.291f},
                                    {"cup", 33.654f},     {"to", 34.016f},    {"the", 34.379f},
                                    {"friends", 34.741f}, {"we", 35.104f},    {"found", 35.466f}};
constexpr SongWord kSong6Line9[] = {{"the", 36.066f},  {"journey", 36.480f}, {"ends", 36.895f},
                                    {"but", 37.309f},  {"every", 37.723f},   {"song", 38.137f},
                                    {"goes", 38.552f}, {"on", 38.966f}};
constexpr SongWord kSong6Line10[] = {{"and", 39.566f},  {"if", 39.928f},      {"the", 40.291f},
                                     {"grey", 40.654f}, {"returns", 41.016f}, {"we", 41.379f},
                                     {"know", 41.741f}, {"the", 42.104f},     {"way", 42.466f}};
// The final word at 45.966 is the latest in the tables. Anything timed after 50.1 s would not be
// reached, because the scene leaves by then.
constexpr SongWord kSong6Line11[] = {{"just", 43.066f},   {"match", 43.428f}, {"the", 43.791f},
                                     {"stones", 44.154f}, {"in", 44.516f},    {"threes,", 44.879f},
                                     {"let", 45.241f},    {"it", 45.604f},    {"shine", 45.966f}};
// As in the other songs, rows 0 to 7 belong to the part before the pause and rows 8 to 11 to the
// part after it.
constexpr SongLine kSong6[kSongLineCount] = {
    {kSong6Line0, 8},  {kSong6Line1, 8},  {kSong6Line2, 9},  {kSong6Line3, 9},
    {kSong6Line4, 10}, {kSong6Line5, 10}, {kSong6Line6, 9},  {kSong6Line7, 10},
    {kSong6Line8, 9},  {kSong6Line9, 8},  {kSong6Line10, 9}, {kSong6Line11, 9},
};

// Indexed by scene type, in step with kArt: entry 2 goes with the pictures c_2_1 to c_2_3 and the
// music cs2. Reordering one table alone would pair a song with another scene's pictures.
constexpr const SongLine* kSongs[kSongCount] = {kSong0, kSong1, kSong2, kSong3,
                                                kSong4, kSong5, kSong6};
}  // namespace

// Returns the first line of the song, or null for a type outside 0 to kSongCount - 1. The tables
// are constants, so the pointer stays valid for the whole run and the caller frees nothing. The
// scene clamps its type before asking, so a 9 arrives here as 6.
const SongLine* CutsceneSong(int type) {
    return type >= 0 && type < kSongCount ? kSongs[type] : nullptr;
}
