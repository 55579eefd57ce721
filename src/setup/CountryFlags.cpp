/*
 * Holds the table of country buttons with their map positions, and loads the GIF pictures carried
 * as program resources. A place's code becomes a resource name through FlagResourceName, and that
 * name goes to LoadFlag for an animator. Maps and icons go through LoadCarriedPicture instead.
 * Both loaders fetch through one helper that answers null for an absent resource, and they differ
 * in what they do then: the animator is left alone, the picture is emptied.
 */
#include "setup/CountryFlags.h"

#include "framework/Bitmap.h"
#include "framework/Picture.h"
#include "framework/Resources.h"
#include "imaging/GIFImage.h"
#include "imaging/ImGIFAnimator.h"
#include "rtl/SysUtils.h"

#include <memory>

namespace {

// Button positions on the 610 x 550 maps, where each country lies (the world and the Union in the open sea).
const TCountryPlace Places[] = {
    {"XX", "cmdPaesiLingueWorld", coEuropa, 35, 364},
    {"EU", "cmdPaesiLingueMID", coEuropa, 35, 436},
    {"IT", "cmdPaesiLingueItalia", coEuropa, 312, 413},
    {"DE", "cmdPaesiLingueGermania", coEuropa, 291, 289},
    {"IE", "cmdPaesiLingueIrlanda", coEuropa, 131, 260},
    {"AT", "cmdPaesiLingueAustria", coEuropa, 325, 342},
    {"HU", "cmdPaesiLingueUngheria", coEuropa, 371, 346},
    {"GB", "cmdPaesiLingueGranBretagna", coEuropa, 188, 270},
    {"ES", "cmdPaesiLingueSpagna", coEuropa, 169, 448},
    {"FR", "cmdPaesiLingueFrancia", coEuropa, 221, 355},
    {"BG", "cmdPaesiLingueBulgaria", coEuropa, 421, 412},
    {"GR", "cmdPaesiLingueGrecia", coEuropa, 393, 464},
    {"RO", "cmdPaesiLingueRomania", coEuropa, 419, 365},
    {"PT", "cmdPaesiLinguePortogallo", coEuropa, 129, 456},
    {"HR", "cmdPaesiLingueCroazia", coEuropa, 339, 378},
    {"RU", "cmdPaesiLingueRussia", coEuropa, 532, 219},
    {"PL", "cmdPaesiLinguePolonia", coEuropa, 367, 277},
    {"TR", "cmdPaesiLingueTurchia", coEuropa, 487, 459},
    {"NL", "cmdPaesiLingueOlanda", coEuropa, 247, 271},
    {"EE", "cmdPaesiLingueEstonia", coEuropa, 423, 180},
    {"NO", "cmdPaesiLingueNorvegia", coEuropa, 279, 147},
    {"CH", "cmdPaesiLingueSvizzera", coEuropa, 270, 352},
    {"YU", "cmdPaesiLingueSerbia", coEuropa, 380, 393},
    {"CZ", "cmdPaesiLingueRepCeca", coEuropa, 334, 309},
    {"AL", "cmdPaesiLingueAlbania", coEuropa, 373, 433},
    {"FI", "cmdPaesiLingueFinlandia", coEuropa, 427, 125},
    {"MY", "cmdPaesiLingueMalesia", coAsia, 374, 406},
    {"IR", "cmdPaesiLingueIran", coAsia, 125, 172},
    {"IN", "cmdPaesiLingueIndia", coAsia, 252, 258},
    {"LB", "cmdPaesiLingueLibano", coAsia, 26, 172},
    {"QA", "cmdPaesiLingueQatar", coAsia, 113, 209},
    {"SA", "cmdPaesiLingueArabiaSaudita", coAsia, 80, 242},
    {"SY", "cmdPaesiLingueSiria", coAsia, 57, 139},
    {"AE", "cmdPaesiLingueEmiratiArabi", coAsia, 138, 262},
    {"ID", "cmdPaesiLingueIndonesia", coAsia, 430, 455},
    {"EG", "cmdPaesiLingueEgitto", coAfrica, 380, 72},
    {"DZ", "cmdPaesiLingueAlgeria", coAfrica, 174, 61},
    {"TN", "cmdPaesiLingueTunisia", coAfrica, 223, 17},
    {"MA", "cmdPaesiLingueMarocco", coAfrica, 101, 35},
    {"GH", "cmdPaesiLingueGhana", coAfrica, 143, 208},
    {"PE", "cmdPaesiLinguePeru", coSudAmerica, 115, 167},
    {"EC", "cmdPaesiLingueEcuador", coSudAmerica, 62, 116},
    {"BR", "cmdPaesiLingueBrasile", coSudAmerica, 357, 171},
    {"CL", "cmdPaesiLingueCile", coSudAmerica, 157, 336},
    {"SV", "cmdPaesiLingueElSalvador", coNordAmerica, 395, 469},
    {"NZ", "cmdPaesiLingueNuovaZelanda", coOceania, 544, 438},
};

// The caller owns the result. Looking the resource up first makes an absent picture an ordinary
// null result, which both loaders test, instead of a failed load.
std::unique_ptr<TGIFImage> CarriedGif(const AnsiString& ResourceName) {
    if (!FindResource(ResourceName, "GIF"))
        return nullptr;
    auto Gif = std::make_unique<TGIFImage>();
    Gif->LoadFromResourceName(0, ResourceName, "GIF");
    return Gif;
}

} // namespace

// Colombia's three places stand apart from the table, so a loop over CountryPlaces does not meet
// them and the window has to place them itself. On the map the single flag lies between the two
// regional ones, at 130 against 78 and 173.
const TCountryPlace ColombiaPlace = {"CO", "cmdPaesiLingueColombia", coSudAmerica, 130, 61};
const TCountryPlace ColombiaLimvarPlace = {"CO_L", "cmdPaesiLingueColombiaLimvar", coSudAmerica, 78, 49};
const TCountryPlace ColombiaQEZROPlace = {"CO_Q", "cmdPaesiLingueColombiaQEZRO", coSudAmerica, 173, 49};

// The span looks into the static table, so it stays valid for the whole run and takes its length
// from the array; a new row needs no count changed.
std::span<const TCountryPlace> CountryPlaces() {
    return Places;
}

// Regional codes keep their suffix: "CO_L" becomes "FLAG_CO_L". The resource must carry exactly
// the name built here, or LoadFlag finds nothing.
AnsiString FlagResourceName(const TCountryPlace& Place) {
    return "FLAG_" + UpperCase(Place.Code);
}

void LoadFlag(TImGIFAnimator* Animator, const AnsiString& ResourceName) {
    // The GIF is destroyed as soon as this statement ends, so the pointer passed on is good for
    // the call alone.
    if (const std::unique_ptr<TGIFImage> Gif = CarriedGif(ResourceName))
        Animator->SetImage(Gif.get());
}

// The GIF belongs to this function and goes when it returns, whichever way the picture takes it
// over.
void LoadCarriedPicture(TPicture* Picture, const AnsiString& ResourceName, bool AsBitmap) {
    const std::unique_ptr<TGIFImage> Gif = CarriedGif(ResourceName);
    if (!Gif) {
        // Clears the picture, so that a missing resource does not leave the previous map or icon
        // on show.
        Picture->SetGraphic(nullptr);
        return;
    }
    // Through Bitmap() the frame is converted and the picture then holds plain pixels; the other
    // branch hands over the GIF itself as the graphic.
    if (AsBitmap)
        Picture->Bitmap()->Assign(Gif.get());
    else
        Picture->SetGraphic(Gif.get());
}
