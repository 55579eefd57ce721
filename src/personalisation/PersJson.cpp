/*
 * Writes a personalisation as JSON text by walking its tables in a fixed order. One TJsonWriter is
 * handed from function to function and appends to a single string, so the order of the calls is
 * the order of the output. The writer does not check the structure: callers must close what they
 * open and write a key before a value inside an object. Data texts are converted from Windows-1252
 * to UTF-8, and pictures are reduced to their class and size.
 */
#include "personalisation/PersJson.h"

#include "personalisation/Personalizzazione.h"
#include "rtl/Cp1252.h"

#include <cstdio>

namespace {

// Two flags are enough for any depth of nesting, with no stack: once an inner object or array is
// closed, the outer one is known to have an element, so FFirst can simply become false.
class TJsonWriter {
public:
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // The name is written without conversion, so it must already be valid UTF-8, as the plain
    // ASCII literals here are. FAfterKey then keeps the comma away from the value that follows.
    void Key(const char* Name) {
        Separate();
        Quoted(Name);
        FOut += ':';
        FAfterKey = true;
    }
    void Text(const AnsiString& Value) {
        Separate();
        Quoted(Cp1252ToUtf8(Value));
    }
    void Number(int64_t Value) {
        Separate();
        FOut += std::to_string(Value);
    }
    void Boolean(bool Value) {
        Separate();
        FOut += Value ? "true" : "false";
    }
    void Null() {
        Separate();
        FOut += "null";
    }
    // Leaves the writer unchanged and adds the final line break to the copy only.
    std::string Result() const { return FOut + '\n'; }

private:
    void Open(char Bracket) {
        Separate();
        FOut += Bracket;
        FFirst = true;
    }
    // No Separate here, as a comma before a closing bracket would be invalid JSON. Clearing FFirst
    // matters after an empty array: in {"a":[],"b":1} it brings the comma before "b".
    void Close(char Bracket) {
        FOut += Bracket;
        FFirst = false;
    }
    // Puts the comma before an element instead of after it, so the last one needs no special care.
    // For [1,2] the first number finds FFirst set and writes none, and the second finds it cleared
    // and writes one.
    void Separate() {
        if (!FAfterKey && !FFirst && !FOut.empty())
            FOut += ',';
        FAfterKey = false;
        FFirst = false;
    }
    void Quoted(const std::string& Utf8) {
        FOut += '"';
        for (char C : Utf8) {
            if (C == '"' || C == '\\') {
                FOut += '\\';
                FOut += C;
            } else if (static_cast<unsigned char>(C) < 0x20) {
                // The escape takes six characters and the terminating zero, so it fits into eight
                // bytes.
                char Escape[8];
                std::snprintf(Escape, sizeof Escape, "\\u%04x", static_cast<unsigned char>(C));
                FOut += Escape;
            } else {
                FOut += C;
            }
        }
        FOut += '"';
    }

    std::string FOut;
    bool FFirst = true;
    bool FAfterKey = false;
};

// A missing picture is written as null, not left out, so the key or the array position is still
// there.
void Image(TJsonWriter& J, const TPersImage* Image) {
    if (!Image) {
        J.Null();
        return;
    }
    J.BeginObject();
    J.Key("class");
    J.Text(Image->GraphicClass());
    J.Key("width");
    J.Number(Image->Width());
    J.Key("height");
    J.Number(Image->Height());
    J.EndObject();
}

// The array has NumImmagini elements whatever is loaded, so the position in it is the slot number.
void Images(TJsonWriter& J, const std::array<TPersImage*, NumImmagini>& Immagini) {
    J.BeginArray();
    for (const TPersImage* I : Immagini)
        Image(J, I);
    J.EndArray();
}

// Only the codes are written, because the countries themselves stand in the top-level Paesi array.
void PaeseCodes(TJsonWriter& J, const TBoundedTable<ClassPaese*>& Paesi) {
    J.BeginArray();
    for (const ClassPaese* Paese : Paesi)
        J.Text(Paese->Codice);
    J.EndArray();
}

void FileAgg(TJsonWriter& J, const TBoundedTable<ClassSetupFileAgg>& Files) {
    J.BeginArray();
    for (const ClassSetupFileAgg& File : Files) {
        J.BeginObject();
        J.Key("Nome");
        J.Text(File.Nome);
        J.Key("Offset");
        J.Number(File.Offset);
        J.Key("Size");
        J.Number(File.Size);
        J.Key("UnpackedSize");
        J.Number(File.UnpackedSize);
        J.EndObject();
    }
    J.EndArray();
}

// Writes its own key, as CDSection does, so it must be called inside an open object; FileAgg
// expects the caller to have written the key.
void SetupSection(TJsonWriter& J, const ClassSetup& Setup) {
    J.Key("Setup");
    J.BeginObject();
    J.Key("Nome");
    J.Text(Setup.Nome);
    J.Key("PerLingua");
    J.Boolean(Setup.PerLingua);
    J.Key("ZipPack");
    J.BeginArray();
    for (const ClassSetupZipPack& Pack : Setup.ZipPack) {
        J.BeginObject();
        J.Key("Offset");
        J.Number(Pack.Offset);
        J.Key("Size");
        J.Number(Pack.Size);
        J.EndObject();
    }
    J.EndArray();
    J.Key("FileAgg");
    FileAgg(J, Setup.FileAgg);
    J.Key("Collegamenti");
    J.BeginArray();
    for (const ClassSetupCollegamento& Link : Setup.Collegamenti) {
        J.BeginObject();
        J.Key("Nome");
        J.Text(Link.Nome);
        J.Key("Estensione");
        J.Text(Link.Estensione);
        // Pairs each flag with its key so that one loop writes them in this order.
        const std::pair<const char*, bool> Flags[] = {{"Desktop", Link.Desktop},
                                                      {"Programmi", Link.Programmi},
                                                      {"Run", Link.Run},
                                                      {"Apri", Link.Apri},
                                                      {"IsFileAgg", Link.IsFileAgg}};
        for (const auto& [Name, Value] : Flags) {
            J.Key(Name);
            J.Boolean(Value);
        }
        J.EndObject();
    }
    J.EndArray();
    J.Key("Registro");
    J.BeginObject();
    J.Key("Chiave");
    J.Text(Setup.Registro.Chiave);
    J.Key("ValoreMarchio");
    J.Text(Setup.Registro.ValoreMarchio);
    J.Key("ValorePaese");
    J.Text(Setup.Registro.ValorePaese);
    J.Key("ValoreLingua");
    J.Text(Setup.Registro.ValoreLingua);
    J.EndObject();
    J.EndObject();
}

void CDSection(TJsonWriter& J, const ClassCD& CD) {
    J.Key("CD");
    J.BeginObject();
    J.Key("Applicazioni");
    J.BeginArray();
    for (const ClassCDApplicazione& Applicazione : CD.Applicazioni) {
        J.BeginObject();
        J.Key("Estensione");
        J.Text(Applicazione.Estensione);
        J.Key("Applicazione");
        J.Text(Applicazione.Applicazione);
        J.EndObject();
    }
    J.EndArray();
    J.Key("Password");
    J.BeginArray();
    for (const AnsiString& Password : CD.Password)
        J.Text(Password);
    J.EndArray();
    J.EndObject();
}

void Marchio(TJsonWriter& J, const ClassMarchio& Marchio) {
    J.BeginObject();
    J.Key("Id");
    J.Text(Marchio.Id);
    J.Key("Titolo");
    J.Text(Marchio.Titolo);
    J.Key("Logo");
    Image(J, Marchio.Logo);
    J.Key("Colori");
    J.BeginArray();
    // Colours are written as plain decimal numbers, in the order of the colour table.
    for (TColor Colore : Marchio.Colori)
        J.Number(Colore);
    J.EndArray();
    J.Key("Riservato");
    J.Text(Marchio.Riservato);
    J.Key("Paesi");
    PaeseCodes(J, Marchio.Paesi);
    J.Key("Prodotti");
    J.BeginArray();
    for (const ClassProdottoMarchio& Entry : Marchio.Prodotti) {
        J.BeginObject();
        J.Key("Nome");
        J.Text(Entry.Nome);
        J.Key("Etichetta");
        J.Text(Entry.Etichetta);
        J.Key("Testo");
        J.Text(Entry.Testo);
        J.Key("Paesi");
        PaeseCodes(J, Entry.Paesi);
        J.Key("TestiPaese");
        J.BeginArray();
        // The texts match the Paesi array of the same entry by position.
        for (const AnsiString& Testo : Entry.TestiPaese)
            J.Text(Testo);
        J.EndArray();
        J.EndObject();
    }
    J.EndArray();
    J.EndObject();
}

} // namespace

// Takes the personalisation as it stands. Of a language only the code is written, not its folders
// or file count, and the current selection does not appear.
std::string PersonalizzazioneToJson(const TPersonalizzazione& Pers) {
    TJsonWriter J;
    J.BeginObject();
    J.Key("Tipo");
    J.Number(Pers.Tipo);
    J.Key("Nome");
    J.Text(Pers.Nome);
    J.Key("Versione");
    J.Text(Pers.Versione);
    J.Key("Lingue");
    J.BeginArray();
    for (const ClassLingua& Lingua : Pers.Lingue) {
        J.BeginObject();
        J.Key("Codice");
        J.Text(Lingua.Codice);
        J.EndObject();
    }
    J.EndArray();
    J.Key("Paesi");
    J.BeginArray();
    for (const ClassPaese& Paese : Pers.Paesi) {
        J.BeginObject();
        J.Key("Codice");
        J.Text(Paese.Codice);
        J.Key("Lingue");
        J.BeginArray();
        for (const ClassLingua* Lingua : Paese.Lingue)
            J.Text(Lingua->Codice);
        J.EndArray();
        J.EndObject();
    }
    J.EndArray();
    J.Key("Prodotti");
    J.BeginArray();
    for (const ClassProdotto& Prodotto : Pers.Prodotti) {
        J.BeginObject();
        J.Key("Nome");
        J.Text(Prodotto.Nome);
        J.Key("Immagini");
        Images(J, Prodotto.Immagini);
        J.EndObject();
    }
    J.EndArray();
    J.Key("Marchi");
    J.BeginArray();
    for (const ClassMarchio& M : Pers.Marchi)
        Marchio(J, M);
    J.EndArray();
    // Only the section that goes with Tipo is written: 1 has the setup, 2 and 3 the CD, 5 the
    // general exe. For other values the object ends after the brands.
    switch (Pers.Tipo) {
    case 1:
        SetupSection(J, Pers.Setup);
        break;
    case 2:
    case 3:
        CDSection(J, Pers.CD);
        break;
    case 5:
        J.Key("GeneralExe");
        J.BeginObject();
        J.Key("FileAgg");
        FileAgg(J, Pers.GeneralExe.FileAgg);
        J.EndObject();
        break;
    default:
        break;
    }
    J.EndObject();
    return J.Result();
}
