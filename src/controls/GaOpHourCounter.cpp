/*
 * Counts operating time in hours, minutes and seconds and shows it in a text cell inside two
 * nested bevels. A dispatcher message steps the time, tests it against zero and the limit, and
 * redraws just the cell. Paint draws the bevels and also measures the cell and its place, so
 * nothing is shown before it has run. The first paint at run time hooks up the INI settings, and
 * the destructor unhooks them.
 */
#include "controls/GaOpHourCounter.h"

#include "controls/GaFlash.h"
#include "controls/GaGeometry.h"
#include "controls/GaProfile.h"
#include "controls/GaRound.h"
#include "framework/Bitmap.h"
#include "framework/Messages.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"

namespace {

// A period of 1000 ms in the full profile; the installer profile's second code follows its clock's second
// marks and makes up seconds the GUI thread missed.
int64_t EverySecond() {
    return GaInstallerBuild() ? GaSecondCode : 1000;
}

} // namespace

TGaOpHourCounter::TGaOpHourCounter(TComponent* AOwner)
    : TGaGraphicControl(AOwner), FBevelOuter(std::make_unique<TGaSBevel>()),
      FBevelInner(std::make_unique<TGaSBevel>()), FLimit(std::make_unique<TTimeSetting>()),
      FPresetValue(std::make_unique<TTimeSetting>()), FIniSettings(std::make_unique<TIniSettings>()) {
    SetBounds(Left(), Top(), 113, 24);
    SetParentFont(false);
    Font()->SetName("System");
    Font()->SetSize(10);
    Font()->SetColor(clLime);
    FIniSettings->SetFileName("GaugeApp.ini");
    // The bevels get their change handlers in Loaded, so these settings cause no repaint. They
    // give a total width of 0 + 1 = 1 for the inner bevel and 2 + 1 = 3 for the outer one.
    FBevelInner->SetSpacing(0);
    FBevelInner->SetWidth(1);
    FBevelInner->SetStyle(bsLowered);
    FBevelInner->SetColor(clBlack);
    FBevelOuter->SetSpacing(2);
    FBevelOuter->SetWidth(1);
    SetMessageHandler(WM_FLASH, [this](TMessage& Message) { WMFlash(Message); });
    if (Designing())
        Loaded();
}

TGaOpHourCounter::~TGaOpHourCounter() {
    // The dispatcher must let go of this control before it dies, or its next message would reach a
    // destroyed object. The INI settings are switched off while the time fields that HandleIni
    // uses still exist.
    DelControl(this);
    if (!Designing())
        FIniSettings->AutoHandle(false);
}

void TGaOpHourCounter::Loaded() {
    TGraphicControl::Loaded();
    FIniSettings->OnHandleIniEvent = [this](TIniFile* Ini, bool Read) {
        HandleIni(Ini, Read);
    };
    FBevelInner->OnChange = ParamChangeHandler();
    FBevelOuter->OnChange = ParamChangeHandler();
    EndUpdate();
}

void TGaOpHourCounter::SetCount(bool Value) {
    if (Value == FCount)
        return;
    FCount = Value;
    if (Designing())
        return;
    if (Value)
        AddControl(this, EverySecond());
    else
        DelControl(this);
}

void TGaOpHourCounter::SetCountDown(bool Value) {
    if (Value == FCountDown)
        return;
    FCountDown = Value;
    // A counter that stopped at zero counting down starts again counting up.
    if (FCount && !Value && !Designing())
        AddControl(this, EverySecond());
}

void TGaOpHourCounter::SetSeparator(int Index, const AnsiString& Value) {
    if (Value == FSeparators[Index])
        return;
    FSeparators[Index] = Value;
    Change();
}

void TGaOpHourCounter::SetHourDigits(int Value) {
    if (Value == FHourDigits)
        return;
    FHourDigits = Value;
    Change();
}

void TGaOpHourCounter::SetIndicate(TOpHrIndicate Value) {
    if (Value == FIndicate)
        return;
    FIndicate = Value;
    // TimeText gains or loses parts with this setting, so the cell has to be measured again, which
    // happens in Paint.
    Invalidate();
}

void TGaOpHourCounter::ParamChange(TObject*) {
    Repaint();
}

void TGaOpHourCounter::SetTime(int Hours, int Minutes, int Seconds) {
    GaNormaliseTime(Hours, Minutes, Seconds);
    FHours = Hours;
    FMinutes = Minutes;
    FSeconds = Seconds;
    CheckTime();
    PaintTime(Canvas(), int16_t(FTextWidth), int16_t(FTextHeight));
}

// The separators are written as they are, so a "%" in form data is text, not a directive. A negative
// digit count shows the hours with as many digits as they need; form data cannot ask for more than 32.
AnsiString TGaOpHourCounter::TimeText(int Hours, int Minutes, int Seconds) const {
    // With 4 digits and the default separators, 12 hours, 5 minutes and 9 seconds come out as
    // 0012h:05m:09s.
    const int Digits = GaMinMaxInt(FHourDigits, 0, 32);
    AnsiString Text = Format("%." + IntToStr(Digits) + "d", Hours) + FSeparators[0];
    if (FIndicate >= oiHourMin)
        Text += FSeparators[3] + Format("%.2d", Minutes) + FSeparators[1];
    if (FIndicate >= oiHourMinSec)
        Text += FSeparators[3] + Format("%.2d", Seconds) + FSeparators[2];
    return Text;
}

void TGaOpHourCounter::IncSec(int& Hours, int& Minutes, int& Seconds) {
    // 0:59:59 becomes 1:00:00. A part above 59 also wraps to 0, and the hours stay at the largest
    // int instead of overflowing.
    if (Seconds >= 59) {
        Seconds = 0;
        if (Minutes >= 59) {
            Minutes = 0;
            Hours = GaClampToInt(int64_t(Hours) + 1);
        } else {
            ++Minutes;
        }
    } else {
        ++Seconds;
    }
}

void TGaOpHourCounter::DecSec(int& Hours, int& Minutes, int& Seconds) {
    // 1:00:00 becomes 0:59:59, while 0:00:00 becomes -1:59:59; the negative hour is what AtZero
    // then takes for zero reached.
    if (Seconds <= 0) {
        Seconds = 59;
        if (Minutes <= 0) {
            Minutes = 59;
            Hours = GaClampToInt(int64_t(Hours) - 1);
        } else {
            --Minutes;
        }
    } else {
        --Seconds;
    }
}

void TGaOpHourCounter::WMFlash(TMessage&) {
    if (!FCountDown)
        IncSec(FHours, FMinutes, FSeconds);
    else if (!FZeroReached)
        DecSec(FHours, FMinutes, FSeconds);
    CheckTime();
    if (Visible())
        PaintTime(Canvas(), int16_t(FTextWidth), int16_t(FTextHeight));
}

bool TGaOpHourCounter::AtZero(int Hours, int Minutes, int Seconds) const {
    // A negative part counts as zero even if the others are positive, as in -1:59:59 after a step
    // down from 0:00:00.
    return (Hours <= 0 && Minutes <= 0 && Seconds <= 0) || Hours < 0 || Minutes < 0 || Seconds < 0;
}

void TGaOpHourCounter::StopCounting() {
    // FCount keeps its value, which lets SetCountDown see that the counter was on and register it
    // again.
    DelControl(this);
}

void TGaOpHourCounter::CheckTime() {
    FZeroReached = false;
    if (AtZero(FHours, FMinutes, FSeconds)) {
        FZeroReached = true;
        const TTimeSetting& P = *FPresetValue;
        // A preset that is itself zero would reload without end: the counter stops at zero instead.
        if (FOptions.Contains(opPresetOnZero) && !AtZero(P.Hour(), P.Min(), P.Sec())) {
            // SetTime runs CheckTime again. With a time above zero that inner call skips this
            // branch and clears FZeroReached, so a countdown can go on from the preset.
            SetTime(P.Hour(), P.Min(), P.Sec());
        } else {
            StopCounting();
            FHours = FMinutes = FSeconds = 0;
        }
        if (OnZero)
            OnZero(this);
    }
    const bool Reached = FHours >= FLimit->Hour() && FMinutes >= FLimit->Min() && FSeconds >= FLimit->Sec();
    // Leaving the limit arms OnLimit again; while the time stays there, the event and the options
    // act once.
    if (!Reached) {
        FLimitReached = false;
        return;
    }
    if (!FLimitReached) {
        if (OnLimit)
            OnLimit(this);
        // The reset follows OnLimit, so a handler still reads the time that met the limit.
        // FZeroReached keeps a countdown from stepping below the cleared time.
        if (FOptions.Contains(opResetOnLimit)) {
            FHours = FMinutes = FSeconds = 0;
            FZeroReached = true;
        }
        if (FOptions.Contains(opStopOnLimit))
            StopCounting();
    }
    FLimitReached = true;
}

void TGaOpHourCounter::HandleIni(TIniFile* Ini, bool Read) {
    const AnsiString& Section = FIniSettings->Section();
    if (Read) {
        // A missing entry reads as 0. The values go straight into the fields, so zero and the
        // limit are not tested until the next step or SetTime.
        FHours = Ini->ReadInteger(Section, "h", 0);
        FMinutes = Ini->ReadInteger(Section, "m", 0);
        FSeconds = Ini->ReadInteger(Section, "s", 0);
    } else {
        Ini->WriteInteger(Section, "h", FHours);
        Ini->WriteInteger(Section, "m", FMinutes);
        Ini->WriteInteger(Section, "s", FSeconds);
    }
}

void TGaOpHourCounter::BeforeFirstPaint() {
    // The section must be named before AutoHandle goes on, since HandleIni works in it; the
    // component's name serves when none was set.
    if (FIniSettings->Section().empty())
        FIniSettings->SetSection(Name());
    if (!Designing())
        FIniSettings->AutoHandle(true);
    FFirstPaint = false;
}

void TGaOpHourCounter::Paint() {
    if (FFirstPaint)
        BeforeFirstPaint();
    if (!Designing() && !Visible())
        return;
    TCanvas* C = Canvas();
    C->SetFont(Font());
    const TSize Text = C->TextExtent(TimeText(0, 0, 0));
    FTextWidth = Text.cx;
    FTextHeight = Text.cy;
    const int16_t Outer = int16_t(FBevelOuter->TotalWidth());
    const int16_t Inner = int16_t(FBevelInner->TotalWidth());
    // For a text of 78 x 16 and total bevel widths of 3 and 1, the least size is 6 + 78 + 2 + 5 =
    // 91 by 6 + 16 + 2 = 24.
    const int16_t MinHeight = int16_t(2 * Outer + FTextHeight + 2 * Inner);
    const int16_t MinWidth = int16_t(2 * Outer + FTextWidth + 2 * Inner + FTextHeight / 3);
    if (Align() == alNone) {
        if (Width() < MinWidth)
            SetWidth(MinWidth);
        if (Height() < MinHeight)
            SetHeight(MinHeight);
    }
    // Taken after any resizing. The bevels then shrink the rectangle, and PaintTime centres the
    // cell in what is left.
    FTimeRect = ClientRect();
    FBevelOuter->PaintFilledBevel(C, FTimeRect);
    FBevelInner->PaintFilledBevel(C, FTimeRect);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(FBevelInner->Color());
    PaintTime(C, int16_t(FTextWidth), int16_t(FTextHeight));
}

// The text cell is measured on the zero time, so a longer time is cut at the cell's right edge. A counter
// aligned to its parent keeps its size even when it is too small for its text: the cell is then drawn over
// the bevels, so that the time stays whole.
void TGaOpHourCounter::PaintTime(TCanvas* Canvas, int16_t Width, int16_t Height) {
    // The sizes are 0 until Paint has measured the text, which keeps SetTime and WMFlash from
    // drawing before that.
    if (Width <= 0 || Height <= 0 || !(Designing() || Visible()))
        return;
    TBitmap Cell;
    Cell.SetSize(Width, Height);
    TCanvas* B = Cell.Canvas();
    B->SetFont(Font());
    B->Brush()->SetStyle(bsSolid);
    B->Brush()->SetColor(FBevelInner->Color());
    B->FillRect(Rect(0, 0, Width, Height));
    B->TextOut(0, 0, TimeText(FHours, FMinutes, FSeconds));
    const int X = int16_t(FTimeRect.Left + (FTimeRect.Width() - Width) / 2);
    const int Y = int16_t(FTimeRect.Top + (FTimeRect.Height() - Height) / 2);
    Canvas->Draw(X, Y, &Cell);
    ShowDrawing();
}

KV_PUBLISHED(TGaOpHourCounter) {
    KV_PROPERTY(Count).Default(false);
    KV_PROPERTY(CountDown).Default(false);
    KV_PROPERTY(SeparatorHour);
    KV_PROPERTY(SeparatorMin);
    KV_PROPERTY(SeparatorSec);
    KV_PROPERTY(SeparatorChar);
    KV_PROPERTY(HourDigits).Default(4);
    KV_PROPERTY(BevelInner);
    KV_PROPERTY(BevelOuter);
    KV_PROPERTY(IniSettings);
    KV_EVENT(OnZero);
    KV_EVENT(OnLimit);
    KV_PROPERTY(Limit);
    KV_PROPERTY(PresetValue);
    KV_PROPERTY(Options).Default(0);
    KV_PROPERTY(Indicate).Default(oiHourMinSec);
}
