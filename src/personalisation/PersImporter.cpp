// Building a personalisation from its sources: the main INI file, the brand colour files, the logos and the
// product pictures, and the per-language folders of a setup. Messages are returned, never shown.
#include "personalisation/Personalizzazione.h"

#include "rtl/Exceptions.h"
#include "rtl/IniFile.h"
#include "rtl/Strings.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/MessagePump.h"

#include <vector>

namespace {

// The path is appended after the line break, so it stands on a line of its own in the message.
const AnsiString CannotOpen = "impossibile aprire il file\r\n";
const AnsiString Ok = " OK\r\n";
const AnsiString NotOk = " NON OK\r\n";

// \xE8 is the letter è in Windows-1252; the space behind it also ends the hex escape.
AnsiString KeyMessage(const AnsiString& Key, const AnsiString& Section) {
    return "la chiave \"" + Key + "\" della sezione [" + Section + "] non \xE8 valida";
}

AnsiString ValueMessage(const AnsiString& Value, const AnsiString& Key, const AnsiString& Section) {
    return "il valore \"" + Value + "\" della chiave \"" + Key + "\" della sezione [" + Section +
           "] non \xE8 valido";
}

AnsiString TooMany(const AnsiString& What, int Limit) {
    return "il numero di " + What + " \xE8 superiore a " + IntToStr(Limit);
}

// Copies the key names of a section. In several sections the name itself is the data, such as a
// language code or a password, and the value is not looked at here.
std::vector<AnsiString> Keys(const TIniFile& Ini, const AnsiString& Section) {
    TStringList List;
    Ini.ReadSection(Section, List);
    std::vector<AnsiString> Result;
    for (int i = 0; i < List.Count(); ++i)
        Result.push_back(List.Get(i));
    return Result;
}

// The items of a comma-separated value, each trimmed; an empty value is one empty item.
std::vector<AnsiString> Items(const AnsiString& Value) {
    // "IT, GB" gives "IT" and "GB", and "A,,B" gives three items with an empty one in the middle,
    // so positions in the value are kept.
    std::vector<AnsiString> Result;
    size_t Start = 0;
    for (size_t Comma = Value.find(','); Comma != AnsiString::npos; Comma = Value.find(',', Start)) {
        Result.push_back(Trim(Value.substr(Start, Comma - Start)));
        Start = Comma + 1;
    }
    // What follows the last comma, or the whole value without one, is added in any case. The
    // result therefore holds at least one item, and the importer may read item 0 unchecked.
    Result.push_back(Trim(Value.substr(Start)));
    return Result;
}

// Only digits pass: a sign, a space or an empty text makes it no number.
bool IsNumber(const AnsiString& Text) {
    return !Text.empty() && Text.find_first_not_of("0123456789") == AnsiString::npos;
}

// For tables of pointers this compares addresses. That is enough here because the importer takes
// its pointers from the personalisation's own Lingue and Paesi tables, so the same code leads to
// the same object.
template <class T>
bool Contains(const TBoundedTable<T>& Table, const T& Value) {
    for (const T& Item : Table)
        if (Item == Value)
            return true;
    return false;
}

} // namespace

// Success is the empty string and anything else is the message to show. Sets receives the key
// names of the section; the values are not read.
AnsiString TPersonalizzazione::GetSetsFromIniFile(const AnsiString& IniPath, TStrings& Sets) {
    if (!FileExists(IniPath))
        return CannotOpen + IniPath;
    TIniFile(IniPath).ReadSection("Sets", Sets);
    return "";
}

AnsiString TPersonalizzazione::GetMarchiFromIniFile(const AnsiString& IniPath, TStrings& Marchi) {
    if (!FileExists(IniPath))
        return CannotOpen + IniPath;
    TIniFile(IniPath).ReadSection("Marchi", Marchi);
    return "";
}

// Fills the tables in the order of their references: languages, then countries that point to
// languages, then brands whose products point to countries, and last the lists derived from those.
// The first error ends the import with its message, and what was added until then stays in the
// tables. The old tables are cleared before the file is looked for, so a missing file also leaves
// them cleared.
AnsiString TPersonalizzazione::InitMatriciFromIniFile(const AnsiString& IniPath, const AnsiString& Set) {
    ClearTables();
    if (!FileExists(IniPath))
        return CannotOpen + IniPath;
    const TIniFile Ini(IniPath);

    for (const AnsiString& Codice : Keys(Ini, "Lingue")) {
        if (Codice.size() != 2)
            return KeyMessage(Codice, "Lingue");
        ClassLingua* Lingua = Lingue.Add(NuovaLingua());
        // Add gives null when the table is full, so the limit is reported instead of an entry
        // being dropped silently. The other tables below are handled the same way.
        if (!Lingua)
            return TooMany("lingue", Lingue.Capacity());
        Lingua->Codice = Codice;
    }

    for (const AnsiString& Codice : Keys(Ini, "Paesi")) {
        if (Codice.size() != 2)
            return KeyMessage(Codice, "Paesi");
        ClassPaese* Paese = Paesi.Add(NuovoPaese());
        if (!Paese)
            return TooMany("paesi", Paesi.Capacity());
        Paese->Codice = Codice;
        const AnsiString Value = Trim(Ini.ReadString("Paesi", Codice, ""));
        // An empty value yields one empty item, which fails the length check, so a country must
        // name at least one language.
        for (const AnsiString& Item : Items(Value)) {
            if (Item.size() != 2)
                return ValueMessage(Value, Codice, "Paesi");
            ClassLingua* Lingua = FindLingua(Item);
            if (!Lingua)
                return "la lingua " + Item + " per il paese " + Codice + " non \xE8 valida";
            // A language named twice is kept once: "IT,GB,IT" stores two. The check comes before
            // Add so that a repeat cannot hit the limit.
            if (Contains(Paese->Lingue, Lingua))
                continue;
            if (!Paese->Lingue.Add(Lingua))
                return TooMany("lingue per il paese " + Codice, Paese->Lingue.Capacity());
        }
    }

    const std::vector<AnsiString> IdMarchi = Keys(Ini, "Marchi");

    CD.Applicazioni.Clear();
    // The set's name is the first part of the section name here, while the brand sections further
    // down put it last, after the brand's Id.
    const AnsiString SezioneApplicazioni = Set + " Applicazioni";
    for (const AnsiString& Estensione : Keys(Ini, SezioneApplicazioni)) {
        const AnsiString Applicazione = Trim(Ini.ReadString(SezioneApplicazioni, Estensione, ""));
        if (Applicazione.empty())
            return ValueMessage(Applicazione, Estensione, SezioneApplicazioni);
        if (!CD.Applicazioni.Add({Estensione, Applicazione}))
            return TooMany("applicazioni", CD.Applicazioni.Capacity());
    }
    CD.Password.Clear();
    // The key names are the passwords; their values are not read.
    for (const AnsiString& Password : Keys(Ini, Set + " ZipPasswords"))
        if (!CD.Password.Add(Password))
            return TooMany("password", CD.Password.Capacity());

    for (const AnsiString& Id : IdMarchi) {
        const AnsiString Sezione = Id + " " + Set;
        const std::vector<AnsiString> Chiavi = Keys(Ini, Sezione);
        // A brand listed under Marchi but without keys in its section for this set does not belong
        // to the set and is left out without a message.
        if (Chiavi.empty())
            continue;
        const AnsiString Titolo = Trim(Ini.ReadString(Sezione, "Titolo", ""));
        // A missing title reads as an empty one, so both are refused. This is checked before the
        // brand is added, so no untitled brand enters the table.
        if (Titolo.empty())
            return ValueMessage(Titolo, "Titolo", Sezione);
        ClassMarchio* Marchio = Marchi.Add(NuovoMarchio());
        if (!Marchio)
            return TooMany("marchi", Marchi.Capacity());
        Marchio->Id = Id;
        Marchio->Titolo = Titolo;
        for (const AnsiString& Chiave : Chiavi) {
            if (SameText(Chiave, "Titolo"))
                continue;
            const AnsiString Value = Trim(Ini.ReadString(Sezione, Chiave, ""));
            // A product key without a value means that the brand does not carry the product, so no
            // entry is made.
            if (Value.empty())
                continue;
            ClassProdottoMarchio* Entry = Marchio->Prodotti.Add(NuovoProdottoMarchio());
            if (!Entry)
                return TooMany("prodotti per il marchio " + Id, Marchio->Prodotti.Capacity());
            const std::vector<AnsiString> Parti = Items(Value);
            Entry->Nome = Chiave;
            Entry->Etichetta = Parti[0];
            if (Parti.size() > 1)
                Entry->Testo = Parti[1];
            for (size_t i = 2; i < Parti.size(); ++i) {
                const AnsiString& Item = Parti[i];
                // The length is tested first, so that reading the third character stays inside the
                // item; "IT" alone is refused.
                if (Item.size() < 3 || Item[2] != '-')
                    return ValueMessage(Value, Chiave, Sezione);
                AnsiString Testo = Item.substr(3);
                if (Testo.size() != 2)
                    Testo = "0" + Testo;
                if (Testo != "??" && !IsNumber(Testo))
                    return ValueMessage(Value, Chiave, Sezione);
                const AnsiString Codice = Item.substr(0, 2);
                // The code has to pass two tests: the program's fixed list of supported countries,
                // and then the Paesi section of this very file, which supplies the object to point
                // to.
                if (!PaeseSupportato(Codice))
                    return "il paese " + Codice + " non \xE8 supportato";
                ClassPaese* Paese = FindPaese(Codice);
                if (!Paese)
                    return "il paese " + Codice + " per il prodotto " + Chiave + " del marchio " + Id +
                           " non \xE8 valido";
                // For a repeated country the first text wins: "IT-05,IT-07" keeps "05". Skipping
                // here leaves out both the country and its text.
                if (Contains(Entry->Paesi, Paese))
                    continue;
                // Paesi and TestiPaese run in parallel, the text at a position belonging to the
                // country at the same position. Add to both or to neither.
                if (!Entry->Paesi.Add(Paese) || !Entry->TestiPaese.Add(Testo))
                    return TooMany("paesi per il prodotto " + Chiave + " del marchio " + Id,
                                   Entry->Paesi.Capacity());
            }
        }
    }

    // A brand's countries are the union of those of its products, in the order in which they first
    // appear.
    for (ClassMarchio& Marchio : Marchi)
        for (const ClassProdottoMarchio& Entry : Marchio.Prodotti)
            for (ClassPaese* Paese : Entry.Paesi)
                if (!Contains(Marchio.Paesi, Paese) && !Marchio.Paesi.Add(Paese))
                    return TooMany("paesi per il marchio " + Marchio.Id, Marchio.Paesi.Capacity());

    // The overall product list has one product for each name, however many brands sell it, with
    // the countries of those brands merged. If one brand sells a product in IT and another in IT
    // and DE, it gets IT and DE.
    for (const ClassMarchio& Marchio : Marchi)
        for (const ClassProdottoMarchio& Entry : Marchio.Prodotti) {
            ClassProdotto* Prodotto = nullptr;
            for (ClassProdotto& P : Prodotti)
                if (P.Nome == Entry.Nome) {
                    Prodotto = &P;
                    break;
                }
            if (!Prodotto) {
                Prodotto = Prodotti.Add(NuovoProdotto());
                if (!Prodotto)
                    return TooMany("prodotti", Prodotti.Capacity());
                Prodotto->Nome = Entry.Nome;
            }
            for (ClassPaese* Paese : Entry.Paesi)
                if (!Contains(Prodotto->Paesi, Paese) && !Prodotto->Paesi.Add(Paese))
                    return TooMany("paesi per il prodotto " + Prodotto->Nome, Prodotto->Paesi.Capacity());
        }
    return "";
}

// Needs the brands of InitMatriciFromIniFile, whose Id is the file name. A missing file adds a
// line to the report and leaves the logo as it was, while a file that cannot be read raises an
// exception and ends the loop.
AnsiString TPersonalizzazione::InitLoghiMarchiFromGifPath(const AnsiString& Folder) {
    AnsiString Path = Folder;
    AddBackslash(Path);
    AnsiString Report;
    for (ClassMarchio& Marchio : Marchi) {
        const AnsiString File = Path + Marchio.Id + ".gif";
        if (!FileExists(File)) {
            Report += File + NotOk;
            continue;
        }
        // AdoptImage takes over the unique_ptr; the brand keeps only a plain pointer.
        Marchio.Logo = AdoptImage(TPersImage::LoadFromFile(File));
        Report += File + Ok;
    }
    return Report;
}

AnsiString TPersonalizzazione::InitColoriMarchiFromIniPath(const AnsiString& Folder) {
    AnsiString Path = Folder;
    AddBackslash(Path);
    AnsiString Report;
    for (ClassMarchio& Marchio : Marchi) {
        const AnsiString File = Path + Marchio.Id + ".ini";
        // The defaults are set before the file is looked for, so a brand without a colour file
        // gets them instead of keeping earlier colours, and they also serve as the fallback for
        // single keys.
        Marchio.Colori = ColoriPredefiniti;
        if (!FileExists(File)) {
            Report += File + NotOk;
            continue;
        }
        const TIniFile Ini(File);
        // A missing key keeps its default; a key that is there must hold a number, even an empty one.
        for (int i = 0; i < NumColoriMarchio; ++i)
            Marchio.Colori[i] =
                StrToInt(Ini.ReadString("COLORS", NomiColori[i], IntToStr(Marchio.Colori[i])));
        Report += File + Ok;
    }
    return Report;
}

namespace {

// Goes by the overall product list, so a product shared by several brands is loaded once. File
// names are the product's Nome plus the extension.
AnsiString LoadProductPictures(TPersonalizzazione& Pers, const AnsiString& Folder, int Slot,
                               const AnsiString& Extension) {
    AnsiString Path = Folder;
    AddBackslash(Path);
    AnsiString Report;
    for (ClassProdotto& Prodotto : Pers.Prodotti) {
        const AnsiString File = Path + Prodotto.Nome + Extension;
        // The slot is checked before it is used as an array index; with a slot out of range the
        // report marks each product as not loaded.
        if (Slot < 0 || Slot >= NumImmagini || !FileExists(File)) {
            Report += File + NotOk;
            continue;
        }
        Prodotto.Immagini[Slot] = Pers.AdoptImage(TPersImage::LoadFromFile(File));
        Report += File + Ok;
    }
    return Report;
}

} // namespace

AnsiString TPersonalizzazione::InitImmProdottiFromBmpPath(const AnsiString& Folder, int Slot) {
    return LoadProductPictures(*this, Folder, Slot, ".bmp");
}

AnsiString TPersonalizzazione::InitImmProdottiFromGifPath(const AnsiString& Folder, int Slot) {
    return LoadProductPictures(*this, Folder, Slot, ".gif");
}

// Walks the tree once for each language and once more without a code, which counts the files of
// the whole tree for the result. With 3 files in the base folder, 2 in IT and 4 in DE, NFile is 5
// for IT and 7 for DE, and the result is 9.
int TPersonalizzazione::InitSetupLinguaFromPath(const AnsiString& BaseFolder, bool* Pause, bool* Cancel) {
    AnsiString Base = BaseFolder;
    AddBackslash(Base);
    for (ClassLingua& Lingua : Lingue) {
        // Paths of an earlier run are already relative. Left here, "IT\" would be found inside the
        // new full path and keep AddSetupLinguaPath from storing it.
        Lingua.Percorsi.Clear();
        Lingua.NFile = InitSetupLinguaFromPathAndLingua(Base, Lingua.Codice, Pause, Cancel);
    }
    // The base is cut off only after the walks, because AddSetupLinguaPath compares full paths
    // while they run.
    for (ClassLingua& Lingua : Lingue)
        for (AnsiString& Percorso : Lingua.Percorsi)
            if (Percorso.compare(0, Base.size(), Base) == 0)
                Percorso.erase(0, Base.size());
    return InitSetupLinguaFromPathAndLingua(Base, "", Pause, Cancel);
}

int TPersonalizzazione::InitSetupLinguaFromPathAndLingua(const AnsiString& Folder, const AnsiString& Codice,
                                                         bool* Pause, bool* Cancel) {
    AnsiString Path = Folder;
    AddBackslash(Path);
    const int Mask = faReadOnly | faDirectory | faArchive;
    int Count = 0;
    TSearchRec Record;
    if (FindFirstEntry(Path + "*.*", Mask, Record) != 0)
        return 0;
    do {
        // The pause comes before the look at Cancel, so a cancel given during the pause takes
        // effect before another entry is counted. Nested calls get the same flags, so the whole
        // recursion unwinds with the partial count.
        WaitWhilePaused(Pause);
        if (Cancel && *Cancel)
            break;
        if (!(Record.Attr & faDirectory)) {
            ++Count;
            continue;
        }
        const AnsiString Sub = Path + Record.Name;
        // A folder name of two characters is taken as a language code: with a code given, only the
        // matching folder is entered. Other folders are common to the languages and are searched
        // for each of them.
        if (Record.Name.size() == 2 && !Codice.empty()) {
            // Only the folder name is put in capitals, so "it" matches the code "IT", but a code
            // in small letters would match nothing.
            if (UpperCase(Record.Name) == Codice) {
                AddSetupLinguaPath(Sub, Codice);
                Count += InitSetupLinguaFromPathAndLingua(Sub, Codice, Pause, Cancel);
            }
            continue;
        }
        Count += InitSetupLinguaFromPathAndLingua(Sub, Codice, Pause, Cancel);
    } while (FindNextEntry(Mask, Record) == 0);
    // Also reached after a cancel, so that the search handle is released.
    FindCloseEntry(Record);
    return Count;
}

void TPersonalizzazione::AddSetupLinguaPath(const AnsiString& Folder, const AnsiString& Codice) {
    AnsiString Path = Folder;
    AddBackslash(Path);
    ClassLingua* Lingua = FindLingua(Codice);
    if (!Lingua)
        return;
    // A path that contains a stored one lies below it and is already covered. This works because
    // the walk adds a folder before it enters its subfolders.
    for (const AnsiString& Stored : Lingua->Percorsi)
        if (Path.find(Stored) != AnsiString::npos)
            return;
    Lingua->Percorsi.Add(Path); // a full list takes no more folders
}

// Returns false when the table is full; the two functions below do the same.
bool TPersonalizzazione::AddSetupZipPack(uint32_t Offset, uint32_t Size) {
    return Setup.ZipPack.Add({Offset, Size}) != nullptr;
}

bool TPersonalizzazione::AddSetupFileAgg(const AnsiString& Nome, uint32_t Offset, uint32_t Size,
                                         uint32_t UnpackedSize) {
    return Setup.FileAgg.Add({Nome, Offset, Size, UnpackedSize}) != nullptr;
}

bool TPersonalizzazione::AddGeneralExeFileAgg(const AnsiString& Nome, uint32_t Offset, uint32_t Size,
                                              uint32_t UnpackedSize) {
    return GeneralExe.FileAgg.Add({Nome, Offset, Size, UnpackedSize}) != nullptr;
}
