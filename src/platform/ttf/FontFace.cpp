/*
 * Finds the path of a font file for a face name through fontconfig. FindFontFile tries the exact
 * family first, then the substitute file, then a face that covers Japanese, and gives an empty
 * string when none is found. The helpers copy the path out of fontconfig's patterns before
 * destroying them, since those strings belong to the pattern.
 */
#include "platform/core/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstring>

namespace plat::detail {

namespace {

// Empty for a null pattern or one without a file.
std::string FileOf(FcPattern* font) {
    FcChar8* file = nullptr;
    if (font && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file)
        return reinterpret_cast<const char*>(file);
    return {};
}

// fontconfig always answers with some face; only an exact family name counts.
std::string ExactFamily(FcConfig* config, const char* face) {
    // The two substitutions fill in the configured rules and defaults that FcFontMatch expects to
    // find in its pattern.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config, pattern, &result);
    std::string file;
    if (font) {
        FcChar8* family = nullptr;
        // A font can carry several family names, for instance one per language, so each is
        // compared; the comparison minds upper and lower case.
        for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
            if (std::strcmp(reinterpret_cast<const char*>(family), face) == 0) {
                file = FileOf(font);
                break;
            }
        }
        FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
    return file;
}

// A face that covers Japanese: the best match for ":lang=ja" when it has the game's
// characters, else the first listed face that claims the language.
std::string JapaneseFace(FcConfig* config) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
    std::string file;
    // The match works on a copy because the substitutions add properties to it. The plain pattern
    // is kept for FcFontList, where added properties would rule out faces that differ in them.
    FcPattern* matchPattern = FcPatternDuplicate(pattern);
    FcConfigSubstitute(config, matchPattern, FcMatchPattern);
    FcDefaultSubstitute(matchPattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config, matchPattern, &result);
    if (font) {
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch &&
            FcCharSetHasChar(chars, 0x70B9) && FcCharSetHasChar(chars, 0x9023))  // 点 連
            file = FileOf(font);
        FcPatternDestroy(font);
    }
    FcPatternDestroy(matchPattern);
    if (file.empty()) {
        // The listed patterns carry only the properties named here, and the file is all FileOf
        // reads.
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
        FcFontSet* list = FcFontList(config, pattern, objects);
        if (list && list->nfont > 0) file = FileOf(list->fonts[0]);
        if (list) FcFontSetDestroy(list);
        FcObjectSetDestroy(objects);
    }
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace

std::string FindFontFile(const char* face) {
    // Without fontconfig only the substitute file can be tried, and only if it is readable.
    if (!FcInit()) return access(kSubstituteFontFile, R_OK) == 0 ? kSubstituteFontFile : "";
    FcConfig* config = FcConfigGetCurrent();
    // A null or empty name skips the family search. Each later step runs only while file is still
    // empty, so their order is the order of preference.
    std::string file = face && *face ? ExactFamily(config, face) : std::string();
    if (file.empty() && access(kSubstituteFontFile, R_OK) == 0) file = kSubstituteFontFile;
    if (file.empty()) file = JapaneseFace(config);
    return file;
}

}  // namespace plat::detail
