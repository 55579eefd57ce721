/*
 * Joins a serial port, a TSerialTermScreen and the window control. Received bytes come in through
 * FLink, are handed over to Received, adjusted there, offered to OnStrRecieved and then written to
 * the screen. Keys go the other way: KeyPress and KeyDown send characters or escape codes to the
 * port, and with local echo also to the screen. The screen reports back through callbacks set in
 * the constructor, which repaint, rearrange, send answers or raise the control's events.
 */
#include "ComFunWin/SerialTerminal.h"

#include "ComFunWin/SerialPort.h"
#include "ComFunWin/SerialTrmSetForm.h"
#include "framework/FontDialog.h"

KV_PUBLISHED(TCustomSerialTerminal) {}

// The defaults of Columns, Rows, AltColor and WrapLines repeat the starting values in
// TSerialTermScreen; change both places together.
KV_PUBLISHED(TSerialTerminal) {
    KV_PROPERTY(AltColor).Default(TColor(0xA6A6A6));
    KV_PROPERTY(AppendLF).Default(false);
    KV_PROPERTY(ArrowKeys).Default(akTerminal);
    KV_PROPERTY(BorderStyle).Default(bsSingle);
    KV_PROPERTY(Columns).Default(80);
    KV_PROPERTY(SerialPort);
    KV_PROPERTY(Emulation).Default(teVT100orANSI);
    KV_PROPERTY(Force7Bit).Default(false);
    KV_PROPERTY(LocalEcho).Default(false);
    KV_PROPERTY(Rows).Default(24);
    KV_PROPERTY(ScrollBars).Default(ssBoth);
    KV_PROPERTY(SendLF).Default(false);
    KV_PROPERTY(SmoothScroll).Default(false);
    KV_PROPERTY(Caret).Default(tcBlock);
    KV_PROPERTY(WantTab).Default(false);
    KV_PROPERTY(WrapLines).Default(false);
    KV_PROPERTY(AutoSize).Default(false);
    KV_EVENT(OnChar);
    KV_EVENT(OnGetEscapeCodes);
    KV_EVENT(OnStrRecieved);
    KV_EVENT(OnUnhandledCode);
}

TCustomSerialTerminal::TCustomSerialTerminal(TComponent* AOwner)
    : TCustomControl(AOwner), FLink(std::make_unique<TSerialLink>()), FHorzBar(new TScrollBar(this)),
      FVertBar(new TScrollBar(this)) {
    SetTabStop(true);
    SetColor(clBlack);
    SetParentFont(false);
    Font()->SetName("Fixedsys");
    Font()->SetSize(9);
    Font()->SetColor(clWhite);
    FVertBar->SetKind(sbVertical);
    for (auto* bar : {FHorzBar, FVertBar}) {
        bar->SetParent(this);
        bar->OnScroll = [this, bar](TObject*, TScrollCode code, int& pos) {
            // Without smooth scrolling the positions reported during a drag are skipped, and the
            // view moves with the other scroll codes.
            if (code == scTrack && !FSmoothScroll)
                return;
            (bar == FHorzBar ? FTopColumn : FTopRow) = pos + 1;
            Invalidate();
        };
    }
    FScreen.OnScroll = [this](int) {
        Invalidate();
    };
    FScreen.OnChanged = [this] {
        Invalidate();
    };
    FScreen.OnResized = [this] {
        Arrange();
        Invalidate();
    };
    // Goes straight to the port, past SendChar, so local echo doesn't put the answer on the
    // screen. Without a connection it is dropped.
    FScreen.OnAnswer = [this](const AnsiString& answer) {
        if (Connected())
            FSerialPort->WriteStr(answer);
    };
    FScreen.OnChar = [this](char ch) {
        DoChar(ch);
    };
    FScreen.OnUnhandledCode = [this](TEscapeCode code, const AnsiString& data) {
        DoUnhandledCode(code, data);
    };
    // A port whose events run on its event thread hands the text over to the GUI thread.
    FLink->OnLinkRxBuf = [this](TObject*, const void* buffer, int count) {
        // The lambda holds its own copy of the bytes, so it doesn't depend on the link's buffer
        // when it runs later.
        FHandOver.Run([this, text = AnsiString(static_cast<const char*>(buffer), std::size_t(count))] {
            Received(text.data(), int(text.size()));
        });
    };
    CreateEscapeCodes();
    SetBounds(0, 0, 400, 250);
    FontChanged();
}

// Releases the port while FLink still exists; the members are destroyed only after this body.
TCustomSerialTerminal::~TCustomSerialTerminal() {
    SetSerialPort(nullptr);
}

void TCustomSerialTerminal::Loaded() {
    TCustomControl::Loaded();
    if (ComponentState().Contains(csDesigning))
        return;
    FScreen.ClearScreen();
    // SetEmulation doesn't build a parser during loading, so the one from the constructor may be
    // for another emulation. It is replaced here, once the properties are known.
    CreateEscapeCodes();
}

void TCustomSerialTerminal::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    // The port is half destroyed by now: it is forgotten, not asked to unregister.
    if (Operation == opRemove && AComponent == FSerialPort)
        FSerialPort = nullptr;
}

void TCustomSerialTerminal::SetSerialPort(TCustomSerialPort* Value) {
    MoveSerialLink(FLink.get(), this, FSerialPort, Value);
}

bool TCustomSerialTerminal::Connected() const {
    return FSerialPort && FSerialPort->Connected();
}

// Without a port the request is ignored.
void TCustomSerialTerminal::SetConnected(bool Value) {
    if (FSerialPort)
        FSerialPort->SetConnected(Value);
}

// With FAppendLF, "a\r" becomes "a\r\n"; with FForce7Bit each byte loses its top bit, so 0xC1
// becomes 0x41, 'A'.
void TCustomSerialTerminal::Received(const void* Buffer, int Count) {
    AnsiString text;
    text.reserve(std::size_t(Count));
    for (const char* p = static_cast<const char*>(Buffer); p != static_cast<const char*>(Buffer) + Count;
         ++p) {
        text += FForce7Bit ? char(*p & 0x7F) : *p;
        if (*p == '\r' && FAppendLF)
            text += '\n';
    }
    // Passed by reference: what the handler leaves in text is what gets written to the screen.
    DoStrRecieved(text);
    WriteStr(text);
}

void TCustomSerialTerminal::Write(const void* Buffer, int Count) {
    FScreen.Write(static_cast<const char*>(Buffer), Count);
}

void TCustomSerialTerminal::MoveCaret(int Column, int Row) {
    FScreen.MoveCaret(Column, Row);
    // The screen's MoveCaret reports no change, so the repaint is asked for here.
    Invalidate();
}

void TCustomSerialTerminal::CreateEscapeCodes() {
    if (ComponentState().Contains(csDesigning)) {
        // In the designer there is no parser, and every byte written counts as a character.
        FScreen.SetEscapeCodes(nullptr);
        return;
    }
    switch (FEmulation) {
    case teVT100orANSI:
        FScreen.SetEscapeCodes(std::make_unique<TEscapeCodesVT100>());
        break;
    case teVT52:
        FScreen.SetEscapeCodes(std::make_unique<TEscapeCodesVT52>());
        break;
    case teNone: {
        // Stays null when no handler supplies a parser, and the screen then works without one. A
        // supplied object becomes the screen's property and is deleted by it, so the handler must
        // create it with new and not free it.
        TEscapeCodes* codes = nullptr;
        DoGetEscapeCodes(codes);
        FScreen.SetEscapeCodes(std::unique_ptr<TEscapeCodes>(codes));
        break;
    }
    }
}

void TCustomSerialTerminal::SetEmulation(TTermEmulation Value) {
    if (Value == FEmulation)
        return;
    FEmulation = Value;
    // During loading the choice is only stored; Loaded creates the parser afterwards.
    if (!ComponentState().Contains(csLoading))
        CreateEscapeCodes();
}

// Cells already written keep the colour stored in them; the new one shows in bold text written
// from now on.
void TCustomSerialTerminal::SetAltColor(TColor Value) {
    FScreen.AltColor = Value;
    Invalidate();
}

void TCustomSerialTerminal::SetBorderStyle(TFormBorderStyle Value) {
    // Any style other than bsNone is stored as bsSingle.
    FBorderStyle = Value == bsNone ? bsNone : bsSingle;
    Arrange();
    Invalidate();
}

void TCustomSerialTerminal::SetAutoSize(bool Value) {
    FAutoSize = Value;
    Arrange();
}

void TCustomSerialTerminal::SetScrollBars(TScrollStyle Value) {
    FScrollBars = Value;
    Arrange();
    Invalidate();
}

void TCustomSerialTerminal::SetCaret(TTermCaret Value) {
    FCaret = Value;
    Invalidate();
}

void TCustomSerialTerminal::SendChar(char Ch) {
    if (!Connected())
        return;
    // With FSendLF a CR goes out as CR LF, and the echo below shows both characters.
    const AnsiString text = Ch == '\r' && FSendLF ? AnsiString("\r\n") : AnsiString(1, Ch);
    FSerialPort->WriteStr(text);
    if (FLocalEcho)
        for (char c : text)
            FScreen.PutChar(c);
}

// The text of a code comes from the current parser; without one nothing is sent.
void TCustomSerialTerminal::SendCodeNoEcho(TEscapeCode Code, const TStrings* Params) {
    if (Connected() && FScreen.EscapeCodes())
        FSerialPort->WriteStr(FScreen.EscapeCodes()->EscCodeToStr(Code, Params));
}

// Local echo carries the code out on the screen itself instead of showing its characters. Without
// a connection neither happens.
void TCustomSerialTerminal::SendCode(TEscapeCode Code, const TStrings* Params) {
    if (!Connected())
        return;
    SendCodeNoEcho(Code, Params);
    if (FLocalEcho)
        FScreen.PutEscapeCode(Code, Params);
}

void TCustomSerialTerminal::KeyPress(char& Key) {
    TCustomControl::KeyPress(Key);
    // The inherited call runs first and gets Key by reference, so it can set it to 0 to keep the
    // character from being sent.
    if (Key != 0 && Connected())
        SendChar(Key);
}

void TCustomSerialTerminal::KeyDown(uint16_t& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    const struct {
        uint16_t Key;
        TEscapeCode Code, AppCode;
    } arrows[] = {{VK_UP, ecCursorUp, ecAppCursorUp},
                  {VK_DOWN, ecCursorDown, ecAppCursorDown},
                  {VK_LEFT, ecCursorLeft, ecAppCursorLeft},
                  {VK_RIGHT, ecCursorRight, ecAppCursorRight},
                  {VK_HOME, ecCursorHome, ecUnknown}};
    for (const auto& arrow : arrows) {
        if (arrow.Key != Key)
            continue;
        // Application mode comes before ArrowKeys, so even with akWindows the keys are sent to the
        // port while it is on.
        if (FScreen.AppCursorKeys) {
            if (arrow.AppCode != ecUnknown)
                SendCode(arrow.AppCode, nullptr);
        } else if (FArrowKeys == akWindows) {
            // Moves only the caret on this screen; the port gets nothing, and no connection is
            // needed.
            FScreen.PutEscapeCode(arrow.Code, nullptr);
        } else {
            SendCode(arrow.Code, nullptr);
        }
        // Marks the key as used, also when nothing was sent.
        Key = 0;
        return;
    }
}

// Covers the keys that KeyDown turns into codes, and Return, Escape and Backspace. Tab is claimed
// only on request.
bool TCustomSerialTerminal::WantsKey(uint16_t Key) const {
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_BACK:
        return true;
    case VK_TAB:
        return FWantTab;
    default:
        return false;
    }
}

void TCustomSerialTerminal::DoEnter() {
    FHasFocus = true;
    Invalidate();
    TCustomControl::DoEnter();
}

void TCustomSerialTerminal::DoExit() {
    FHasFocus = false;
    Invalidate();
    TCustomControl::DoExit();
}

void TCustomSerialTerminal::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Focus is taken before the inherited handling, so that code already finds the terminal
    // focused if it can be.
    if (CanFocus())
        SetFocus();
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomSerialTerminal::ShowSetupDialog() {
    EditSerialTerminal(this);
}

void TCustomSerialTerminal::SelectFont() {
    TFontDialog Dialog(nullptr);
    Dialog.SetFont(Font());
    Dialog.SetOptions({fdFixedPitchOnly});
    // The control's font changes only when the dialog is confirmed.
    if (Dialog.Execute())
        Font()->Assign(Dialog.Font());
}

void TCustomSerialTerminal::DoChar(char Ch) {
    if (OnChar)
        OnChar(this, Ch);
}

// The reference lets a handler return its parser; without a handler the caller's pointer stays as
// it was.
void TCustomSerialTerminal::DoGetEscapeCodes(TEscapeCodes*& EscapeCodes) {
    if (OnGetEscapeCodes)
        OnGetEscapeCodes(this, EscapeCodes);
}

void TCustomSerialTerminal::DoStrRecieved(AnsiString& Str) {
    if (OnStrRecieved)
        OnStrRecieved(this, Str);
}

void TCustomSerialTerminal::DoUnhandledCode(TEscapeCode Code, const AnsiString& Data) {
    if (OnUnhandledCode)
        OnUnhandledCode(this, Code, Data);
}
