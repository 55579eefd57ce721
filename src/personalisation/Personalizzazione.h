// The personalisation: header, languages, countries, products and brands with their logos, colours and
// pictures, the section of the data's kind, and the current brand, country, language and product choice.
#pragma once

#include "personalisation/BoundedTable.h"
#include "personalisation/PersCapacita.h"
#include "personalisation/PersImage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TColorBitBtn;
class TComponent;
class TImage;
class TLabel;
class TStream;
class TUnZip;
class TPersValueReader;
class TPersValueWriter;

using TColor = int32_t;
using Colore = uint8_t;

// Which parts of the stream are read or written.
enum ReadWriteType : uint8_t {
    rwHeaderAndTables = 0,
    rwEverything = 1,
    rwLogosAndColours = 2,
    rwProductImages = 3,
    rwHeaderOnly = 4,
};

constexpr int NumColoriMarchio = 18;
constexpr int NumImmagini = 2;

// The colours of a brand slot by slot when no brand is selected, and the names of the slots (their keys in
// the brand colour files).
extern const std::array<int32_t, NumColoriMarchio> ColoriPredefiniti;
extern const std::array<const char*, NumColoriMarchio> NomiColori;

struct ClassLingua {
    AnsiString Codice;
    int32_t NFile = 0;
    TBoundedTable<AnsiString> Percorsi;
};

struct ClassPaese {
    AnsiString Codice;
    TBoundedTable<ClassLingua*> Lingue;
};

struct ClassProdotto {
    AnsiString Nome;
    std::array<TPersImage*, NumImmagini> Immagini{};
    TBoundedTable<ClassPaese*> Paesi;
};

struct ClassProdottoMarchio {
    AnsiString Nome;
    AnsiString Etichetta;
    std::array<TPersImage*, NumImmagini> Immagini{};
    AnsiString Testo;
    // Parallel tables: each country with its text.
    TBoundedTable<ClassPaese*> Paesi;
    TBoundedTable<AnsiString> TestiPaese;
};

struct ClassMarchio {
    AnsiString Id;
    AnsiString Titolo;
    TPersImage* Logo = nullptr;
    std::array<TColor, NumColoriMarchio> Colori{};
    AnsiString Riservato;
    TBoundedTable<ClassPaese*> Paesi;
    TBoundedTable<ClassProdottoMarchio> Prodotti;
};

struct ClassSetupZipPack {
    uint32_t Offset = 0;
    uint32_t Size = 0;
};

struct ClassSetupFileAgg {
    AnsiString Nome;
    uint32_t Offset = 0;
    uint32_t Size = 0;
    uint32_t UnpackedSize = 0;
};
using ClassGeneralExeFileAgg = ClassSetupFileAgg;

struct ClassSetupCollegamento {
    AnsiString Nome;
    AnsiString Estensione;
    bool Desktop = false;
    bool Programmi = false;
    bool Run = false;
    bool Apri = false;
    bool IsFileAgg = false;
};

struct ClassSetupRegistro {
    AnsiString Chiave;
    AnsiString ValoreMarchio;
    AnsiString ValorePaese;
    AnsiString ValoreLingua;
};

struct ClassSetup {
    AnsiString Nome;
    bool PerLingua = false;
    TBoundedTable<ClassSetupZipPack> ZipPack;
    TBoundedTable<ClassSetupFileAgg> FileAgg;
    TBoundedTable<ClassSetupCollegamento> Collegamenti;
    ClassSetupRegistro Registro;
};

struct ClassCDApplicazione {
    AnsiString Estensione;
    AnsiString Applicazione;
};

struct ClassCD {
    TBoundedTable<ClassCDApplicazione> Applicazioni;
    TBoundedTable<AnsiString> Password;
};

struct ClassGeneralExe {
    TBoundedTable<ClassGeneralExeFileAgg> FileAgg;
};

class TPersonalizzazione {
public:
    explicit TPersonalizzazione(const TPersCapacita& Capacita = CapacitaKestrovane);
    ~TPersonalizzazione();
    TPersonalizzazione(const TPersonalizzazione&) = delete;
    TPersonalizzazione& operator=(const TPersonalizzazione&) = delete;

    const TPersCapacita& Capacita() const { return FCapacita; }

    // New empty records with this build's list capacities.
    ClassLingua NuovaLingua() const;
    ClassPaese NuovoPaese() const;
    ClassProdotto NuovoProdotto() const;
    ClassMarchio NuovoMarchio() const;
    ClassProdottoMarchio NuovoProdottoMarchio() const;
    // Takes a picture into the object's keeping; pictures live as long as the object.
    TPersImage* AdoptImage(std::unique_ptr<TPersImage> Image);

    // Stream (reading and writing the data, copying byte ranges of the file read).
    bool ReadPersonalizzazioneFromFile(const AnsiString& Path, ReadWriteType Type);
    bool ReadPersonalizzazioneFromStream(TStream* Stream, ReadWriteType Type);
    bool WritePersonalizzazioneToFile(const AnsiString& Path, ReadWriteType Type);
    void WritePersonalizzazioneToStream(TStream* Stream, ReadWriteType Type);
    // Writes the stream at the stream's position, then the 4-byte big-endian trailer that gives that
    // position, as a program carries its personalisation at its end.
    void AppendPersonalizzazioneToStream(TStream* Stream, ReadWriteType Type);

    bool UnpackFileToBuffer(uint32_t Offset, uint32_t Size, void* Buffer, bool* Pause, bool* Cancel);
    bool UnpackFileToStream(uint32_t Offset, uint32_t Size, TStream* Destination, bool* Pause, bool* Cancel);
    bool UnpackFileToFile(uint32_t Offset, uint32_t Size, const AnsiString& FileName, bool* Pause,
                          bool* Cancel);
    // The byte range is a ZIP archive: its first member into the buffer (which holds its unpacked size) or
    // the stream, or every member into the folder. False when the copy was cancelled, the archive is
    // damaged or nothing was extracted.
    bool UnpackZippedFileToBuffer(TUnZip* UnZip, uint32_t Offset, uint32_t Size, void* Buffer, bool* Pause,
                                  bool* Cancel);
    bool UnpackZippedFileToStream(TUnZip* UnZip, uint32_t Offset, uint32_t Size, TStream* Destination,
                                  bool* Pause, bool* Cancel);
    bool UnpackZippedFileToFile(TUnZip* UnZip, uint32_t Offset, uint32_t Size, const AnsiString& Folder,
                                bool* Pause, bool* Cancel);

    // The Setup section carried out: an archive part copied into a file, an extra file installed into the
    // folder its name's prefix gives (the labels, when set, show where), the shortcut records, and the
    // registry record. Failures of the first two are reported by the result.
    bool UnpackSetupZipPack(unsigned Index, const AnsiString& FileName, bool* Pause, bool* Cancel);
    bool UnpackSetupFileAgg(TUnZip* UnZip, unsigned Index, const AnsiString& TempFolder,
                            const AnsiString& InstallFolder, TLabel* FolderLabel, TLabel* FileLabel,
                            bool* Pause, bool* Cancel);
    void CreaSetupCollegamenti(const AnsiString& InstallFolder);
    void WriteSetupRegistro();

    // Files of a CD or downloads folder: the product entry's file path with its placeholders filled in, the
    // version of the local copy, the paths of a product over all brands and countries, and opening a file
    // (or an archive member) with the program that the CD section names for its extension.
    AnsiString GetCDFile(unsigned Index) const;
    AnsiString GetCDFile(const AnsiString& Nome) const;
    AnsiString GetCDFile() const;
    AnsiString GetCDFileLocalVer(unsigned Index) const;
    AnsiString GetCDFileLocalVer(const AnsiString& Nome) const;
    AnsiString GetCDFileLocalVer() const;
    void GetAllCDFiles(const AnsiString& Nome, TStrings& List);
    bool OpenFileWithApplicazioneCD(const AnsiString& Path, const AnsiString& Parametri, bool Wait) const;
    bool OpenFileWithApplicazioneCD(TUnZip* UnZip, unsigned Index, const AnsiString& Path, bool Wait) const;
    int UnZipWithCDPassword(TUnZip* UnZip) const;
    bool UnpackGeneralExeFileAggToBuffer(TUnZip* UnZip, const AnsiString& Nome, void* Buffer, bool* Pause,
                                         bool* Cancel);
    bool UnpackGeneralExeFileAggToStream(TUnZip* UnZip, const AnsiString& Nome, TStream* Destination,
                                         bool* Pause, bool* Cancel);
    bool UnpackGeneralExeFileAggToFile(TUnZip* UnZip, const AnsiString& Nome, const AnsiString& Folder,
                                       bool* Pause, bool* Cancel);

    // Selection and queries.
    // With several brands and none selected, the brand remembered in the settings store is selected while
    // it exists; otherwise OnSceltaMarchio asks for one (its Id, "" when the choice is cancelled), which is
    // then remembered.
    bool Personalizza();
    // The only brand, else the remembered or chosen one; false when no brand is selected.
    bool SelezionaMarchio();
    // The selected brand's colours on frmMessage, and the title: a setup's product label before the title
    // so far, otherwise the brand's title and the version; frmMessage's caption follows.
    void ApplicaMarchio();
    std::function<AnsiString(TPersonalizzazione& Pers)> OnSceltaMarchio;
    bool SetMarchio(const AnsiString& Id);
    AnsiString GetNomeMarchio() const;
    bool IsKAFuroLine() const;
    bool IsPuxalLine() const;
    bool IsWuskLine() const;
    bool IsWuskJOLMLine() const;
    void SetColombiaLimvarLine(bool Value) { ColombiaLimvarLine = Value; }
    void SetColombiaQEZROLine(bool Value) { ColombiaQEZROLine = Value; }
    bool IsColombiaLimvarLine() const;
    bool IsColombiaQEZROLine() const;
    unsigned GetNPaesi() const;
    AnsiString GetPaese(unsigned Index) const;
    bool SetPaese(const AnsiString& Codice);
    unsigned GetNLingue() const;
    AnsiString GetLingua(unsigned Index) const;
    AnsiString GetLinguaEstesa(const AnsiString& Codice) const;
    AnsiString GetLinguaEstesa(unsigned Index) const;
    bool SetLingua(const AnsiString& Codice);
    unsigned GetNProdotti() const;
    int GetNProdotto(unsigned Index) const;
    int GetNProdotto(const AnsiString& Nome) const;
    AnsiString GetProdotto(unsigned Index) const;
    AnsiString GetEtichettaProdotto(unsigned Index) const;
    AnsiString GetEtichettaProdotto(const AnsiString& Nome) const;
    bool SetProdotto(const AnsiString& Nome);
    static bool PaeseSupportato(const AnsiString& Codice);

    // Colours.
    TColor GetColoreMarchio(Colore Indice) const;
    // Colours a form or control and, for containers, what it holds, by the colour indices in their Tags.
    void Colora(TComponent* Component) const;

    // Pictures into the windows' image controls. The logo is fitted into the image's first bounds; a
    // product picture (slot 0 or 1) is copied in; a missing one clears the image.
    void GetLogoMarchio(TImage* Image) const;
    void GetImmagineProdotto(unsigned Index, int Slot, TImage* Image) const;
    void GetImmagineProdotto(const AnsiString& Nome, int Slot, TImage* Image) const;
    // The picture becomes the button's glyph; no entry or no picture empties it.
    void GetImmagineProdotto(unsigned Index, int Slot, TColorBitBtn* Button) const;
    void GetImmagineProdotto(const AnsiString& Nome, int Slot, TColorBitBtn* Button) const;

    // Importer.
    AnsiString GetSetsFromIniFile(const AnsiString& IniPath, class TStrings& Sets);
    AnsiString GetMarchiFromIniFile(const AnsiString& IniPath, TStrings& Marchi);
    AnsiString InitMatriciFromIniFile(const AnsiString& IniPath, const AnsiString& Set);
    AnsiString InitLoghiMarchiFromGifPath(const AnsiString& Folder);
    AnsiString InitColoriMarchiFromIniPath(const AnsiString& Folder);
    AnsiString InitImmProdottiFromBmpPath(const AnsiString& Folder, int Slot);
    AnsiString InitImmProdottiFromGifPath(const AnsiString& Folder, int Slot);
    int InitSetupLinguaFromPath(const AnsiString& BaseFolder, bool* Pause, bool* Cancel);
    int InitSetupLinguaFromPathAndLingua(const AnsiString& Folder, const AnsiString& Codice, bool* Pause,
                                         bool* Cancel);
    void AddSetupLinguaPath(const AnsiString& Folder, const AnsiString& Codice);
    bool AddSetupZipPack(uint32_t Offset, uint32_t Size);
    bool AddSetupFileAgg(const AnsiString& Nome, uint32_t Offset, uint32_t Size, uint32_t UnpackedSize);
    bool AddGeneralExeFileAgg(const AnsiString& Nome, uint32_t Offset, uint32_t Size, uint32_t UnpackedSize);

    // Header.
    uint8_t Tipo = 0;
    AnsiString Nome;
    AnsiString Versione;

    TBoundedTable<ClassLingua> Lingue;
    TBoundedTable<ClassPaese> Paesi;
    TBoundedTable<ClassProdotto> Prodotti;
    TBoundedTable<ClassMarchio> Marchi;

    ClassSetup Setup;
    ClassCD CD;
    ClassGeneralExe GeneralExe;

    ClassMarchio* MarchioSel = nullptr;
    ClassPaese* PaeseSel = nullptr;
    ClassLingua* LinguaSel = nullptr;
    ClassProdottoMarchio* ProdottoMarchioSel = nullptr;

    AnsiString Titolo;
    AnsiString Sorgente;
    bool ColombiaLimvarLine = false;
    bool ColombiaQEZROLine = false;

    // The record readers and writers of the stream. Readers return false when a code they refer to is not
    // in its table; any other fault raises EReadError.
    bool ReadLinguaFromRd(TPersValueReader& Rd, int Index);
    bool ReadPaeseFromRd(TPersValueReader& Rd, int Index);
    bool ReadProdottoFromRd(TPersValueReader& Rd, int Index);
    bool ReadMarchioFromRd(TPersValueReader& Rd, int Index);
    bool ReadProdottoMarchioFromRd(TPersValueReader& Rd, int Marchio, int Index);
    bool ReadColoriMarchioFromRd(TPersValueReader& Rd, int Marchio);
    bool ReadSetupFromRd(TPersValueReader& Rd);
    bool ReadSetupZipPackFromRd(TPersValueReader& Rd, int Index);
    bool ReadSetupFileAggFromRd(TPersValueReader& Rd, int Index);
    bool ReadSetupCollegamentoFromRd(TPersValueReader& Rd, int Index);
    bool ReadSetupRegistroFromRd(TPersValueReader& Rd);
    bool ReadCDFromRd(TPersValueReader& Rd);
    bool ReadCDApplicazioneFromRd(TPersValueReader& Rd, int Index);
    bool ReadGeneralExeFromRd(TPersValueReader& Rd);
    bool ReadGeneralExeFileAggFromRd(TPersValueReader& Rd, int Index);

    void WriteLinguaToWr(TPersValueWriter& Wr, int Index) const;
    void WritePaeseToWr(TPersValueWriter& Wr, int Index) const;
    void WriteProdottoToWr(TPersValueWriter& Wr, int Index) const;
    void WriteMarchioToWr(TPersValueWriter& Wr, int Index) const;
    void WriteProdottoMarchioToWr(TPersValueWriter& Wr, int Marchio, int Index) const;
    void WriteColoriMarchioToWr(TPersValueWriter& Wr, int Marchio) const;
    void WriteSetupToWr(TPersValueWriter& Wr) const;
    void WriteSetupZipPackToWr(TPersValueWriter& Wr, int Index) const;
    void WriteSetupFileAggToWr(TPersValueWriter& Wr, int Index) const;
    void WriteSetupCollegamentoToWr(TPersValueWriter& Wr, int Index) const;
    void WriteSetupRegistroToWr(TPersValueWriter& Wr) const;
    void WriteCDToWr(TPersValueWriter& Wr) const;
    void WriteCDApplicazioneToWr(TPersValueWriter& Wr, int Index) const;
    void WriteGeneralExeToWr(TPersValueWriter& Wr) const;
    void WriteGeneralExeFileAggToWr(TPersValueWriter& Wr, int Index) const;

private:
    void ScegliMarchio();
    ClassLingua* FindLingua(const AnsiString& Codice);
    ClassPaese* FindPaese(const AnsiString& Codice);
    const TBoundedTable<ClassPaese*>* CurrentPaesi() const;
    ClassProdottoMarchio* ProdottoMarchio(int Index) const;
    AnsiString CDFileOf(const ClassProdottoMarchio* Entry) const;
    AnsiString LocalVersionOf(const ClassProdottoMarchio* Entry) const;
    const ClassGeneralExeFileAgg* FindGeneralExeFileAgg(const AnsiString& Nome) const;
    void ClearTables();
    bool ReadTables(TPersValueReader& Rd);
    bool ReadPaesiFromRd(TPersValueReader& Rd, TBoundedTable<ClassPaese*>& List);
    void ReadLogos(TPersValueReader& Rd);
    void ReadProductImages(TPersValueReader& Rd);
    TPersImage* ReadImage(TPersValueReader& Rd);
    void WritePaesiToWr(TPersValueWriter& Wr, const TBoundedTable<ClassPaese*>& List) const;
    void WriteImage(TPersValueWriter& Wr, const TPersImage* Image) const;

    TPersCapacita FCapacita;
    std::vector<std::unique_ptr<TPersImage>> FImages;
};

// Where the personalisation appended to a file begins, from the file's 4-byte big-endian trailer; nothing
// when the file is too short for one or the trailer points outside the file.
std::optional<uint32_t> AppendedStreamOffset(TStream& File);

// A version as titles show it: without a leading "0" ("05.470" gives "5.470").
AnsiString VersioneTitolo(const AnsiString& Versione);

// Remembers Id as Kestrovane's brand ("Brand" under its settings key), which its next start then takes
// without asking; a store that cannot be written remembers nothing.
void RememberBrand(const AnsiString& Id);

// The one personalisation of the running program; nil until the program creates it.
extern TPersonalizzazione* pers;
