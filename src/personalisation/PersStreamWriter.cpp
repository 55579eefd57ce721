// Writing the object as a personalisation stream.
#include "personalisation/PersValues.h"
#include "personalisation/Personalizzazione.h"

#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "rtl/Stream.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/Scramble.h"

// Creates the folder if needed and replaces an existing file. Any exception on the way, from the
// folder to the last byte, comes back as false.
bool TPersonalizzazione::WritePersonalizzazioneToFile(const AnsiString& Path, ReadWriteType Type) {
    try {
        const AnsiString Folder = ExtractFilePath(Path);
        // A path without a folder part leaves nothing to create.
        if (!Folder.empty() && !DirectoryExists(Folder))
            ForceFolders(Folder);
        TFileStream File(Path, fmCreate);
        AppendPersonalizzazioneToStream(&File, Type);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Writes the stream at the current position and then that position as a trailer.
// AppendedStreamOffset looks for the trailer in the last four bytes, so nothing may be written to
// the file after this call.
void TPersonalizzazione::AppendPersonalizzazioneToStream(TStream* Stream, ReadWriteType Type) {
    const int64_t Position = Stream->Position();
    // The trailer has room for 32 bits only; a later start could not be recorded.
    if (Position > int64_t(UINT32_MAX))
        throw EWriteError("Stream write error");
    const auto Offset = static_cast<uint32_t>(Position);
    WritePersonalizzazioneToStream(Stream, Type);
    // High byte first, as the reader puts it together: position 66051 gives 0, 1, 2, 3, and a new
    // file gives four zeros.
    const uint8_t Trailer[4] = {static_cast<uint8_t>(Offset >> 24), static_cast<uint8_t>(Offset >> 16),
                                static_cast<uint8_t>(Offset >> 8), static_cast<uint8_t>(Offset)};
    Stream->WriteBuffer(Trailer, 4);
}

// The counterpart of ReadPersonalizzazioneFromStream. The format has no field names or section
// marks, so a value added, dropped or moved here needs the same change in the reader.
void TPersonalizzazione::WritePersonalizzazioneToStream(TStream* Stream, ReadWriteType Type) {
    TPersValueWriter Wr(*Stream);
    Wr.WriteInteger(Tipo);
    Wr.WriteString(Nome);
    Wr.WriteString(Versione);
    if (Type == rwHeaderAndTables || Type == rwEverything) {
        // Each table is its count followed by that many records, with the tables in the order in
        // which later ones refer to earlier ones.
        Wr.WriteInteger(Lingue.Count());
        for (int i = 0; i < Lingue.Count(); ++i)
            WriteLinguaToWr(Wr, i);
        Wr.WriteInteger(Paesi.Count());
        for (int i = 0; i < Paesi.Count(); ++i)
            WritePaeseToWr(Wr, i);
        Wr.WriteInteger(Prodotti.Count());
        for (int i = 0; i < Prodotti.Count(); ++i)
            WriteProdottoToWr(Wr, i);
        Wr.WriteInteger(Marchi.Count());
        for (int i = 0; i < Marchi.Count(); ++i)
            WriteMarchioToWr(Wr, i);
        // Has to choose the same section for each kind as ReadTables does.
        switch (Tipo) {
        case 1:
            WriteSetupToWr(Wr);
            break;
        case 2:
        case 3:
            WriteCDToWr(Wr);
            break;
        case 5:
            WriteGeneralExeToWr(Wr);
            break;
        default:
            break;
        }
    }
    // No count is written, since the reader takes it from the brands' table.
    if (Type == rwEverything || Type == rwLogosAndColours)
        for (int i = 0; i < Marchi.Count(); ++i) {
            WriteImage(Wr, Marchi[i].Logo);
            WriteColoriMarchioToWr(Wr, i);
        }
    // Every slot of every product is written, the empty ones as a false flag, so the reader can
    // tell by position which slot a picture belongs to. The pictures of brand entries are not
    // written; the reader links them again by product name.
    if (Type == rwEverything || Type == rwProductImages)
        for (const ClassProdotto& Prodotto : Prodotti)
            for (const TPersImage* Image : Prodotto.Immagini)
                WriteImage(Wr, Image);
    // The values still in the buffer have to reach the stream before
    // AppendPersonalizzazioneToStream writes its trailer to it directly.
    Wr.FlushBuffer();
}

// A null picture is written as the flag alone.
void TPersonalizzazione::WriteImage(TPersValueWriter& Wr, const TPersImage* Image) const {
    Wr.WriteBoolean(Image != nullptr);
    if (!Image)
        return;
    // The picture goes straight to the stream, so the flag and the values before it have to leave
    // the buffer first, or they would land behind it.
    Wr.FlushBuffer();
    Image->WriteToStream(Wr.Stream());
}

void TPersonalizzazione::WriteLinguaToWr(TPersValueWriter& Wr, int Index) const {
    const ClassLingua& Lingua = Lingue[Index];
    Wr.WriteString(Lingua.Codice);
    // The same condition as in ReadLinguaFromRd; the two have to agree, or the records after it
    // would be read out of step.
    if (Tipo == 1) {
        Wr.WriteInteger(Lingua.NFile);
        Wr.WriteInteger(Lingua.Percorsi.Count());
        for (const AnsiString& Percorso : Lingua.Percorsi)
            Wr.WriteString(Percorso);
    }
}

// Pointers mean nothing in a file, so each language is written as its code, which the reader looks
// up in the languages written before.
void TPersonalizzazione::WritePaeseToWr(TPersValueWriter& Wr, int Index) const {
    const ClassPaese& Paese = Paesi[Index];
    Wr.WriteString(Paese.Codice);
    Wr.WriteInteger(Paese.Lingue.Count());
    for (const ClassLingua* Lingua : Paese.Lingue)
        Wr.WriteString(Lingua->Codice);
}

void TPersonalizzazione::WritePaesiToWr(TPersValueWriter& Wr, const TBoundedTable<ClassPaese*>& List) const {
    Wr.WriteInteger(List.Count());
    for (const ClassPaese* Paese : List)
        Wr.WriteString(Paese->Codice);
}

void TPersonalizzazione::WriteProdottoToWr(TPersValueWriter& Wr, int Index) const {
    const ClassProdotto& Prodotto = Prodotti[Index];
    // Scrambled here and unscrambled by ReadProdottoFromRd; the countries' codes that follow are
    // plain.
    Wr.WriteString(ScrambleText(Prodotto.Nome));
    WritePaesiToWr(Wr, Prodotto.Paesi);
}

void TPersonalizzazione::WriteMarchioToWr(TPersValueWriter& Wr, int Index) const {
    const ClassMarchio& Marchio = Marchi[Index];
    // Id and Riservato are scrambled, Titolo is not, exactly as ReadMarchioFromRd expects.
    Wr.WriteString(ScrambleText(Marchio.Id));
    Wr.WriteString(Marchio.Titolo);
    Wr.WriteString(ScrambleText(Marchio.Riservato));
    WritePaesiToWr(Wr, Marchio.Paesi);
    Wr.WriteInteger(Marchio.Prodotti.Count());
    for (int i = 0; i < Marchio.Prodotti.Count(); ++i)
        WriteProdottoMarchioToWr(Wr, Index, i);
}

void TPersonalizzazione::WriteProdottoMarchioToWr(TPersValueWriter& Wr, int Marchio, int Index) const {
    const ClassProdottoMarchio& Entry = Marchi[Marchio].Prodotti[Index];
    Wr.WriteString(ScrambleText(Entry.Nome));
    Wr.WriteString(ScrambleText(Entry.Etichetta));
    Wr.WriteString(Entry.Testo);
    // One count serves both lists, so TestiPaese needs an entry for each country in Paesi.
    Wr.WriteInteger(Entry.Paesi.Count());
    for (int i = 0; i < Entry.Paesi.Count(); ++i) {
        Wr.WriteString(Entry.Paesi[i]->Codice);
        Wr.WriteString(Entry.TestiPaese[i]);
    }
}

void TPersonalizzazione::WriteColoriMarchioToWr(TPersValueWriter& Wr, int Marchio) const {
    // Written without a count, since the reader knows the size of the array.
    for (TColor Colore : Marchi[Marchio].Colori)
        Wr.WriteInteger(Colore);
}

// Name and language flag, three counted lists and the single registry record, in the order
// ReadSetupFromRd takes them.
void TPersonalizzazione::WriteSetupToWr(TPersValueWriter& Wr) const {
    Wr.WriteString(Setup.Nome);
    Wr.WriteBoolean(Setup.PerLingua);
    Wr.WriteInteger(Setup.ZipPack.Count());
    for (int i = 0; i < Setup.ZipPack.Count(); ++i)
        WriteSetupZipPackToWr(Wr, i);
    Wr.WriteInteger(Setup.FileAgg.Count());
    for (int i = 0; i < Setup.FileAgg.Count(); ++i)
        WriteSetupFileAggToWr(Wr, i);
    Wr.WriteInteger(Setup.Collegamenti.Count());
    for (int i = 0; i < Setup.Collegamenti.Count(); ++i)
        WriteSetupCollegamentoToWr(Wr, i);
    WriteSetupRegistroToWr(Wr);
}

void TPersonalizzazione::WriteSetupZipPackToWr(TPersValueWriter& Wr, int Index) const {
    // The cast to a signed integer keeps all 32 bits, and the reader casts back, so values above
    // 2147483647 survive.
    Wr.WriteInteger(static_cast<int32_t>(Setup.ZipPack[Index].Offset));
    Wr.WriteInteger(static_cast<int32_t>(Setup.ZipPack[Index].Size));
}

namespace {

// One layout for the extra files of both sections, matched by ReadFileAgg in the reader.
void WriteFileAgg(TPersValueWriter& Wr, const ClassSetupFileAgg& File) {
    Wr.WriteString(File.Nome);
    Wr.WriteInteger(static_cast<int32_t>(File.Offset));
    Wr.WriteInteger(static_cast<int32_t>(File.Size));
    Wr.WriteInteger(static_cast<int32_t>(File.UnpackedSize));
}

} // namespace

void TPersonalizzazione::WriteSetupFileAggToWr(TPersValueWriter& Wr, int Index) const {
    WriteFileAgg(Wr, Setup.FileAgg[Index]);
}

// Two strings and then five flags; the reader knows the flags by their order alone.
void TPersonalizzazione::WriteSetupCollegamentoToWr(TPersValueWriter& Wr, int Index) const {
    const ClassSetupCollegamento& Link = Setup.Collegamenti[Index];
    Wr.WriteString(Link.Nome);
    Wr.WriteString(Link.Estensione);
    Wr.WriteBoolean(Link.Desktop);
    Wr.WriteBoolean(Link.Programmi);
    Wr.WriteBoolean(Link.Run);
    Wr.WriteBoolean(Link.Apri);
    Wr.WriteBoolean(Link.IsFileAgg);
}

// All four strings are written even when empty, because the reader expects four.
void TPersonalizzazione::WriteSetupRegistroToWr(TPersValueWriter& Wr) const {
    Wr.WriteString(Setup.Registro.Chiave);
    Wr.WriteString(Setup.Registro.ValoreMarchio);
    Wr.WriteString(Setup.Registro.ValorePaese);
    Wr.WriteString(Setup.Registro.ValoreLingua);
}

void TPersonalizzazione::WriteCDToWr(TPersValueWriter& Wr) const {
    Wr.WriteInteger(CD.Applicazioni.Count());
    for (int i = 0; i < CD.Applicazioni.Count(); ++i)
        WriteCDApplicazioneToWr(Wr, i);
    Wr.WriteInteger(CD.Password.Count());
    // Only the passwords are scrambled; the extensions and applications before them are plain.
    for (const AnsiString& Password : CD.Password)
        Wr.WriteString(ScrambleText(Password));
}

void TPersonalizzazione::WriteCDApplicazioneToWr(TPersValueWriter& Wr, int Index) const {
    Wr.WriteString(CD.Applicazioni[Index].Estensione);
    Wr.WriteString(CD.Applicazioni[Index].Applicazione);
}

// A counted list and nothing else; an empty one is written as a zero.
void TPersonalizzazione::WriteGeneralExeToWr(TPersValueWriter& Wr) const {
    Wr.WriteInteger(GeneralExe.FileAgg.Count());
    for (int i = 0; i < GeneralExe.FileAgg.Count(); ++i)
        WriteGeneralExeFileAggToWr(Wr, i);
}

void TPersonalizzazione::WriteGeneralExeFileAggToWr(TPersValueWriter& Wr, int Index) const {
    WriteFileAgg(Wr, GeneralExe.FileAgg[Index]);
}
