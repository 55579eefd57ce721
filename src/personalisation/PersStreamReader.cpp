// Reading the personalisation stream into the object.
#include "personalisation/PersValues.h"
#include "personalisation/Personalizzazione.h"

#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "utilfunctions/Scramble.h"

namespace {

// Adds an empty record for a record reader to fill. The count was checked against the capacity.
template <class T>
T& Append(TBoundedTable<T>& Table, T Value) {
    T* Record = Table.Add(std::move(Value));
    // Add gives null when it does not take the record. The exception ends the whole read and
    // becomes false in ReadPersonalizzazioneFromStream.
    if (!Record)
        throw EReadError("Invalid count");
    return *Record;
}

} // namespace

// The last four bytes of the file hold the position where the stream starts, high byte first, so
// the stream can follow other content: 00 01 02 03 means 66051. The file is left positioned after
// the trailer, so the caller has to seek before reading.
std::optional<uint32_t> AppendedStreamOffset(TStream& File) {
    const int64_t Size = File.Size();
    if (Size < 4)
        return std::nullopt;
    uint8_t Trailer[4];
    File.Seek(-4, TSeekOrigin::soEnd);
    File.ReadBuffer(Trailer, 4);
    // The first byte is cast because it would otherwise be shifted as a signed int, and a value
    // from 0x80 up would reach the sign bit.
    const uint32_t Offset =
        static_cast<uint32_t>(Trailer[0]) << 24 | Trailer[1] << 16 | Trailer[2] << 8 | Trailer[3];
    // The stream has to start no later than the trailer: in a file of 100 bytes, offsets 0 to 96
    // pass.
    if (Offset > Size - 4)
        return std::nullopt;
    return Offset;
}

// Finds the stream through the trailer and hands a copy of it to ReadPersonalizzazioneFromStream.
// Sorgente takes the path first and keeps it even when the read fails.
bool TPersonalizzazione::ReadPersonalizzazioneFromFile(const AnsiString& Path, ReadWriteType Type) {
    Sorgente = Path;
    try {
        TFileStream File(Path, fmOpenRead | fmShareDenyWrite);
        const auto Offset = AppendedStreamOffset(File);
        if (!Offset)
            return false;
        // The stream is read from memory: pictures are parsed in many small reads.
        TMemoryStream Data;
        // Leaves out what precedes the stream and the trailer: 100 bytes with offset 60 give 36.
        Data.SetSize(File.Size() - 4 - *Offset);
        File.SetPosition(*Offset);
        File.ReadBuffer(Data.Memory(), Data.Size());
        return ReadPersonalizzazioneFromStream(&Data, Type);
    } catch (const Exception&) {
        return false;
    }
}

// Reads the sections that Type names, in the fixed order header, tables, logos with colours,
// product pictures. Nothing in the stream marks a section, so it has to be positioned at the first
// one wanted. False means a null stream, a reference to an unknown code or an exception; the
// object then keeps whatever had been read.
bool TPersonalizzazione::ReadPersonalizzazioneFromStream(TStream* Stream, ReadWriteType Type) {
    if (!Stream)
        return false;
    try {
        TPersValueReader Rd(*Stream);
        if (Type == rwHeaderAndTables || Type == rwEverything || Type == rwHeaderOnly) {
            // The kind comes first because the table readers decide by it which fields to expect.
            Tipo = static_cast<uint8_t>(Rd.ReadInteger());
            Nome = Rd.ReadString();
            Versione = Rd.ReadString();
        }
        if ((Type == rwHeaderAndTables || Type == rwEverything) && !ReadTables(Rd))
            return false;
        // The loops for logos and pictures run over Marchi and Prodotti, so a Type that asks for
        // these sections alone needs the tables filled by an earlier read.
        if (Type == rwEverything || Type == rwLogosAndColours)
            ReadLogos(Rd);
        if (Type == rwEverything || Type == rwProductImages)
            ReadProductImages(Rd);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Countries name languages, and products and brands name countries, by code. Each table therefore
// has to be complete before the next is read, or the lookups would find nothing.
bool TPersonalizzazione::ReadTables(TPersValueReader& Rd) {
    ClearTables();
    const int NLingue = Rd.ReadCount(FCapacita.Lingue);
    for (int i = 0; i < NLingue; ++i) {
        // Each record is appended empty and then filled by index; after ClearTables, record i is
        // the one just added.
        Append(Lingue, NuovaLingua());
        if (!ReadLinguaFromRd(Rd, i))
            return false;
    }
    const int NPaesi = Rd.ReadCount(FCapacita.Paesi);
    for (int i = 0; i < NPaesi; ++i) {
        Append(Paesi, NuovoPaese());
        if (!ReadPaeseFromRd(Rd, i))
            return false;
    }
    const int NProdotti = Rd.ReadCount(FCapacita.Prodotti);
    for (int i = 0; i < NProdotti; ++i) {
        Append(Prodotti, NuovoProdotto());
        if (!ReadProdottoFromRd(Rd, i))
            return false;
    }
    const int NMarchi = Rd.ReadCount(FCapacita.Marchi);
    for (int i = 0; i < NMarchi; ++i) {
        Append(Marchi, NuovoMarchio());
        if (!ReadMarchioFromRd(Rd, i))
            return false;
    }
    // The section after the brands depends on the kind and has to match the switch in
    // WritePersonalizzazioneToStream. Other kinds end with the brands.
    switch (Tipo) {
    case 1:
        return ReadSetupFromRd(Rd);
    case 2:
    case 3:
        return ReadCDFromRd(Rd);
    case 5:
        return ReadGeneralExeFromRd(Rd);
    default:
        return true;
    }
}

// The stream holds no count here: one entry is expected for each brand in the table, with a flag,
// the logo if the flag is set, and the colours in either case.
void TPersonalizzazione::ReadLogos(TPersValueReader& Rd) {
    for (int i = 0; i < Marchi.Count(); ++i) {
        if (Rd.ReadBoolean())
            Marchi[i].Logo = ReadImage(Rd);
        ReadColoriMarchioFromRd(Rd, i);
    }
}

void TPersonalizzazione::ReadProductImages(TPersValueReader& Rd) {
    for (ClassProdotto& Prodotto : Prodotti)
        for (int Slot = 0; Slot < NumImmagini; ++Slot) {
            // An empty slot is a single false value, and the slot keeps what it held.
            if (!Rd.ReadBoolean())
                continue;
            TPersImage* Image = ReadImage(Rd);
            Prodotto.Immagini[Slot] = Image;
            // Brand entries with the product's name get the same pointer, not a copy, so each
            // picture is stored and loaded once however many brands show it.
            for (ClassMarchio& Marchio : Marchi)
                for (ClassProdottoMarchio& Entry : Marchio.Prodotti)
                    if (Entry.Nome == Prodotto.Nome)
                        Entry.Immagini[Slot] = Image;
        }
}

TPersImage* TPersonalizzazione::ReadImage(TPersValueReader& Rd) {
    // Values are read through the reader's buffer, the picture straight from the stream. The flush
    // has to bring the stream to the point the reader has reached, or the picture would be read
    // from the wrong place.
    Rd.FlushBuffer();
    // AdoptImage hands the picture over to this object; the records hold plain pointers to it.
    return AdoptImage(TPersImage::ReadFromStream(Rd.Stream()));
}

bool TPersonalizzazione::ReadLinguaFromRd(TPersValueReader& Rd, int Index) {
    ClassLingua& Lingua = Lingue[Index];
    Lingua.Codice = Rd.ReadString();
    // Only kind 1 stores a file number and paths with a language. Reading them for another kind
    // would take the next record's values for them.
    if (Tipo == 1) {
        Lingua.NFile = Rd.ReadInteger();
        const int NPercorsi = Rd.ReadCount(FCapacita.PercorsiPerLingua);
        Lingua.Percorsi.Clear();
        for (int i = 0; i < NPercorsi; ++i)
            Append(Lingua.Percorsi, Rd.ReadString());
    }
    return true;
}

// The languages are stored as codes and kept as pointers into Lingue, so those records have to
// stay where they are afterwards. A code that is not in the table ends the read.
bool TPersonalizzazione::ReadPaeseFromRd(TPersValueReader& Rd, int Index) {
    ClassPaese& Paese = Paesi[Index];
    Paese.Codice = Rd.ReadString();
    const int N = Rd.ReadCount(FCapacita.LinguePerPaese);
    for (int i = 0; i < N; ++i) {
        ClassLingua* Lingua = FindLingua(Rd.ReadString());
        if (!Lingua)
            return false;
        Append(Paese.Lingue, Lingua);
    }
    return true;
}

// Shared by products and brands; the limit is the capacity the list was created with. Countries
// are added to what the list holds, so it has to be empty, as it is in a new record.
bool TPersonalizzazione::ReadPaesiFromRd(TPersValueReader& Rd, TBoundedTable<ClassPaese*>& List) {
    const int N = Rd.ReadCount(List.Capacity());
    for (int i = 0; i < N; ++i) {
        ClassPaese* Paese = FindPaese(Rd.ReadString());
        if (!Paese)
            return false;
        Append(List, Paese);
    }
    return true;
}

bool TPersonalizzazione::ReadProdottoFromRd(TPersValueReader& Rd, int Index) {
    ClassProdotto& Prodotto = Prodotti[Index];
    // Names are scrambled in the stream and plain in memory, where ReadProductImages compares
    // them.
    Prodotto.Nome = UnscrambleText(Rd.ReadString());
    return ReadPaesiFromRd(Rd, Prodotto.Paesi);
}

// Id and Riservato are scrambled, the title between them is not; mixing them up would shift
// nothing but give unreadable text.
bool TPersonalizzazione::ReadMarchioFromRd(TPersValueReader& Rd, int Index) {
    ClassMarchio& Marchio = Marchi[Index];
    Marchio.Id = UnscrambleText(Rd.ReadString());
    Marchio.Titolo = Rd.ReadString();
    Marchio.Riservato = UnscrambleText(Rd.ReadString());
    if (!ReadPaesiFromRd(Rd, Marchio.Paesi))
        return false;
    const int NProdotti = Rd.ReadCount(FCapacita.ProdottiPerMarchio);
    for (int i = 0; i < NProdotti; ++i) {
        Append(Marchio.Prodotti, NuovoProdottoMarchio());
        if (!ReadProdottoMarchioFromRd(Rd, Index, i))
            return false;
    }
    return true;
}

// Each country is followed by its own text, so Paesi[i] and TestiPaese[i] belong together and have
// to grow in step.
bool TPersonalizzazione::ReadProdottoMarchioFromRd(TPersValueReader& Rd, int Marchio, int Index) {
    ClassProdottoMarchio& Entry = Marchi[Marchio].Prodotti[Index];
    Entry.Nome = UnscrambleText(Rd.ReadString());
    Entry.Etichetta = UnscrambleText(Rd.ReadString());
    Entry.Testo = Rd.ReadString();
    const int N = Rd.ReadCount(FCapacita.PaesiPerProdottoMarchio);
    for (int i = 0; i < N; ++i) {
        ClassPaese* Paese = FindPaese(Rd.ReadString());
        if (!Paese)
            return false;
        Append(Entry.Paesi, Paese);
        Append(Entry.TestiPaese, Rd.ReadString());
    }
    return true;
}

bool TPersonalizzazione::ReadColoriMarchioFromRd(TPersValueReader& Rd, int Marchio) {
    // The number of colours is set by the size of the array and is not in the stream; changing
    // that size changes the format.
    for (TColor& Colore : Marchi[Marchio].Colori)
        Colore = Rd.ReadInteger();
    return true;
}

// Each table is cleared first because its records are filled by index: record i is the one just
// appended only if the table started empty.
bool TPersonalizzazione::ReadSetupFromRd(TPersValueReader& Rd) {
    Setup.Nome = Rd.ReadString();
    Setup.PerLingua = Rd.ReadBoolean();
    Setup.ZipPack.Clear();
    const int NZipPack = Rd.ReadCount(FCapacita.SetupZipPack);
    for (int i = 0; i < NZipPack; ++i) {
        Append(Setup.ZipPack, {});
        ReadSetupZipPackFromRd(Rd, i);
    }
    Setup.FileAgg.Clear();
    const int NFileAgg = Rd.ReadCount(FCapacita.SetupFileAgg);
    for (int i = 0; i < NFileAgg; ++i) {
        Append(Setup.FileAgg, {});
        ReadSetupFileAggFromRd(Rd, i);
    }
    Setup.Collegamenti.Clear();
    const int NCollegamenti = Rd.ReadCount(FCapacita.SetupCollegamenti);
    for (int i = 0; i < NCollegamenti; ++i) {
        Append(Setup.Collegamenti, {});
        ReadSetupCollegamentoFromRd(Rd, i);
    }
    return ReadSetupRegistroFromRd(Rd);
}

bool TPersonalizzazione::ReadSetupZipPackFromRd(TPersValueReader& Rd, int Index) {
    ClassSetupZipPack& Pack = Setup.ZipPack[Index];
    // The stream has only signed 32-bit integers; the cast restores the large values: 3000000000
    // is stored as -1294967296.
    Pack.Offset = static_cast<uint32_t>(Rd.ReadInteger());
    Pack.Size = static_cast<uint32_t>(Rd.ReadInteger());
    return true;
}

namespace {

// Shared by the Setup and GeneralExe sections, which therefore keep the same record layout.
void ReadFileAgg(TPersValueReader& Rd, ClassSetupFileAgg& File) {
    File.Nome = Rd.ReadString();
    File.Offset = static_cast<uint32_t>(Rd.ReadInteger());
    File.Size = static_cast<uint32_t>(Rd.ReadInteger());
    File.UnpackedSize = static_cast<uint32_t>(Rd.ReadInteger());
}

} // namespace

bool TPersonalizzazione::ReadSetupFileAggFromRd(TPersValueReader& Rd, int Index) {
    ReadFileAgg(Rd, Setup.FileAgg[Index]);
    return true;
}

// The five flags follow one another with nothing to tell them apart, so their order has to be that
// of WriteSetupCollegamentoToWr; a swap would raise no error.
bool TPersonalizzazione::ReadSetupCollegamentoFromRd(TPersValueReader& Rd, int Index) {
    ClassSetupCollegamento& Link = Setup.Collegamenti[Index];
    Link.Nome = Rd.ReadString();
    Link.Estensione = Rd.ReadString();
    Link.Desktop = Rd.ReadBoolean();
    Link.Programmi = Rd.ReadBoolean();
    Link.Run = Rd.ReadBoolean();
    Link.Apri = Rd.ReadBoolean();
    Link.IsFileAgg = Rd.ReadBoolean();
    return true;
}

// A single record, so no count precedes it. Empty strings are meaningful: WriteSetupRegistro skips
// the values they stand for.
bool TPersonalizzazione::ReadSetupRegistroFromRd(TPersValueReader& Rd) {
    ClassSetupRegistro& Registro = Setup.Registro;
    Registro.Chiave = Rd.ReadString();
    Registro.ValoreMarchio = Rd.ReadString();
    Registro.ValorePaese = Rd.ReadString();
    Registro.ValoreLingua = Rd.ReadString();
    return true;
}

// Applications come first, then the passwords, which are unscrambled here and kept plain in
// memory.
bool TPersonalizzazione::ReadCDFromRd(TPersValueReader& Rd) {
    CD.Applicazioni.Clear();
    const int NApplicazioni = Rd.ReadCount(FCapacita.CDApplicazioni);
    for (int i = 0; i < NApplicazioni; ++i) {
        Append(CD.Applicazioni, {});
        ReadCDApplicazioneFromRd(Rd, i);
    }
    CD.Password.Clear();
    const int NPassword = Rd.ReadCount(FCapacita.CDPassword);
    for (int i = 0; i < NPassword; ++i)
        Append(CD.Password, UnscrambleText(Rd.ReadString()));
    return true;
}

bool TPersonalizzazione::ReadCDApplicazioneFromRd(TPersValueReader& Rd, int Index) {
    ClassCDApplicazione& Applicazione = CD.Applicazioni[Index];
    Applicazione.Estensione = Rd.ReadString();
    Applicazione.Applicazione = Rd.ReadString();
    return true;
}

// The section is one counted list of extra files, cleared first for the same reason as the Setup
// tables.
bool TPersonalizzazione::ReadGeneralExeFromRd(TPersValueReader& Rd) {
    GeneralExe.FileAgg.Clear();
    const int NFileAgg = Rd.ReadCount(FCapacita.GeneralExeFileAgg);
    for (int i = 0; i < NFileAgg; ++i) {
        Append(GeneralExe.FileAgg, {});
        ReadGeneralExeFileAggFromRd(Rd, i);
    }
    return true;
}

bool TPersonalizzazione::ReadGeneralExeFileAggFromRd(TPersValueReader& Rd, int Index) {
    ReadFileAgg(Rd, GeneralExe.FileAgg[Index]);
    return true;
}
