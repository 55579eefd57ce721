// The terminal window against simulated devices: what it shows of received bytes, what it sends for typed
// keys and queries, its view and scroll bars, and how it looks.
#include "ComFunWin/SerialTerminal.h"
#include "SerialTestSupport.h"
#include "framework/QtText.h"
#include "rtl/Stream.h"
#include "sim/ScriptModel.h"
#include "sim/SimDevice.h"

#include <QApplication>
#include <QFontDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using kvtest::PumpUntil;
using kvtest::SimulatedDevice;

// A terminal on a form, on a port to a simulated device served by a model.
class SerialTerminalTest : public kvtest::GuiTest {
protected:
    // The form owns Port and Terminal, which are kept here as plain pointers only. The port is
    // opened last, when the model is already serving the device and the terminal is attached, so
    // that no early byte is missed. Pacing is off unless a test asks for it.
    void Start(std::unique_ptr<kvsim::DeviceModel> model, bool pace = false) {
        Device.Sim.SetPacing(pace);
        Server = std::make_unique<kvsim::SimDevice>(Device.Sim, std::move(model));
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientWidth(440);
        Form->SetClientHeight(280);
        Port = new TSerialPort(Form.get());
        Port->SetPort(Device.Name);
        Terminal = kvtest::NewControl<TSerialTerminal>(Form.get(), Form.get(), "trmMain", 8, 8);
        Terminal->SetSerialPort(Port);
        Form->Show();
        Port->Open();
    }
    // The form goes first and takes the terminal and the port with it, while the device they talk
    // to is still there. The server follows, before the base class cleans up.
    void TearDown() override {
        Form.reset();
        Server.reset();
        GuiTest::TearDown();
    }
    std::string Text() const {
        TMemoryStream stream;
        Terminal->SaveToStream(stream);
        return std::string(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.Size()));
    }
    // Received bytes arrive through the message loop, so the text is compared again and again
    // until it matches or PumpUntil's two seconds are up. The whole screen has to be equal, not
    // just contain the text.
    bool Shows(const std::string& text) {
        return PumpUntil([&] { return Text() == text; });
    }

    // Server works on Device.Sim, so Device is declared before it and thus destroyed after it.
    SimulatedDevice Device;
    std::unique_ptr<kvsim::SimDevice> Server;
    std::unique_ptr<TForm> Form;
    TSerialPort* Port = nullptr;
    TSerialTerminal* Terminal = nullptr;
};

TEST_F(SerialTerminalTest, TypedTextComesBackFromAnEchoDevice) {
    Start(std::make_unique<kvsim::EchoModel>());
    Terminal->SetSendLF(true);
    kvtest::TypeText(Form.get(), "trmMain", "hi");
    kvtest::PressKey(Form.get(), "trmMain", VK_RETURN);
    EXPECT_TRUE(Shows("hi"));
    // The saved text leaves out the empty second row, so the caret is what shows that the line end
    // came back. Column 1 needs the CR and row 2 the LF.
    EXPECT_TRUE(PumpUntil([&] { return Terminal->Screen().CaretY() == 2; }));
    EXPECT_EQ(Terminal->Screen().CaretX(), 1);
}

TEST_F(SerialTerminalTest, AnswersTheDevicesCursorQuery) {
    // The script sends its last text only on receiving the exact report. OK written from column 10
    // leaves the caret at column 12 of row 5, so the terminal has to send 5;12, and a wrong or
    // missing answer would leave row 7 empty.
    Start(std::make_unique<kvsim::ScriptModel>(R"("AT\r" => "\x1b[2J\x1b[5;10HOK\x1b[6n"
"\x1b[5;12R" => "\x1b[7;1Hcursor reported")"));
    kvtest::TypeText(Form.get(), "trmMain", "AT\r");
    EXPECT_TRUE(Shows("\r\n\r\n\r\n\r\n         OK\r\n\r\ncursor reported"));
}

TEST_F(SerialTerminalTest, ReceivedTextIsConvertedAsAsked) {
    Start(std::make_unique<kvsim::EchoModel>());
    Terminal->SetAppendLF(true);
    Terminal->SetForce7Bit(true);
    std::string seen;
    Terminal->OnStrRecieved = [&](TObject*, AnsiString& s) {
        seen += s;
    };
    // The CR gains an LF, and 0xEF without its top bit is 0x6F, the letter o. The handler sees the
    // string after both changes, the same text as the screen shows.
    Device.Sim.Write("one\rtw\xEF");
    EXPECT_TRUE(Shows("one\r\ntwo"));
    EXPECT_EQ(seen, "one\r\ntwo");
}

TEST_F(SerialTerminalTest, ArrowKeysAreSentOrAppliedAsConfigured) {
    // Each form of the key gets a reply of its own, so the screen tells which sequence was sent.
    Start(std::make_unique<kvsim::ScriptModel>(R"("\x1b[A" => "[up]"
"\x1bOA" => "[app up]")"));
    kvtest::PressKey(Form.get(), "trmMain", VK_UP);
    EXPECT_TRUE(Shows("[up]"));
    // The device switches the cursor keys to application mode.
    Device.Sim.Write("\x1b[?1h\r\n");
    // The mode switch shows nothing on the screen, so the flag itself is awaited; a key pressed
    // too early would still send the normal sequence.
    EXPECT_TRUE(PumpUntil([&] { return Terminal->Screen().AppCursorKeys; }));
    kvtest::PressKey(Form.get(), "trmMain", VK_UP);
    EXPECT_TRUE(Shows("[up]\r\n[app up]"));
    // As windows keys the arrows move the caret here and send nothing.
    Device.Sim.Write("\x1b[?1l");
    EXPECT_TRUE(PumpUntil([&] { return !Terminal->Screen().AppCursorKeys; }));
    Terminal->SetArrowKeys(akWindows);
    // The caret is on row 2 after the second reply, so there is a row above it to move to. The
    // result is read right after the key without pumping, as no device takes part in the move.
    const int row = Terminal->Screen().CaretY();
    kvtest::PressKey(Form.get(), "trmMain", VK_UP);
    EXPECT_EQ(Terminal->Screen().CaretY(), row - 1);
}

TEST_F(SerialTerminalTest, PacedTextArrivesWhole) {
    // With pacing on, the 261 bytes of the thirty lines come in over time rather than at once, so
    // lines may reach the terminal in pieces.
    Start(std::make_unique<kvsim::EchoModel>(), true);
    Port->SetBaudRate(br38400);
    std::string expected;
    for (int line = 1; line <= 30; ++line) {
        const std::string text = "line " + std::to_string(line);
        Device.Sim.Write(text + "\r\n");
        if (line > 7)
            expected += (expected.empty() ? "" : "\r\n") + text;
    }
    // Thirty lines on 24 rows: the first seven scrolled off; the last row is the empty one after the last
    // line.
    EXPECT_TRUE(Shows(expected));
}

TEST_F(SerialTerminalTest, TheViewScrollsOverAScreenLargerThanTheWindow) {
    Start(std::make_unique<kvsim::EchoModel>());
    // The bars are looked up among the terminal's child controls and told apart by kind, so their
    // order of creation does not matter.
    std::vector<TScrollBar*> bars;
    for (int i = 0; i < Terminal->ControlCount(); ++i)
        if (auto* bar = dynamic_cast<TScrollBar*>(Terminal->Controls(i)))
            bars.push_back(bar);
    ASSERT_EQ(bars.size(), 2u);
    TScrollBar* vertical = bars[0]->Kind() == sbVertical ? bars[0] : bars[1];
    TScrollBar* horizontal = bars[0]->Kind() == sbVertical ? bars[1] : bars[0];
    EXPECT_TRUE(vertical->Visible());
    EXPECT_TRUE(horizontal->Visible());
    // A drag moves the view only when let go, unless it scrolls smoothly.
    vertical->Scroll(scTrack, 3);
    EXPECT_EQ(Terminal->TopRow(), 1);
    // Bar positions count from 0 and TopRow and TopColumn from 1, so position 3 shows row 4 at the
    // top, and position 5 below gives column 6.
    vertical->Scroll(scPosition, 3);
    EXPECT_EQ(Terminal->TopRow(), 4);
    Terminal->SetSmoothScroll(true);
    horizontal->Scroll(scTrack, 5);
    EXPECT_EQ(Terminal->TopColumn(), 6);
    // A screen that fits needs no bars.
    Terminal->SetColumns(20);
    Terminal->SetRows(5);
    EXPECT_FALSE(vertical->Visible());
    EXPECT_FALSE(horizontal->Visible());
    // The view was at row 4; once all rows fit it has to return to the first, or the top rows
    // would be out of reach with no bar to scroll back.
    EXPECT_EQ(Terminal->TopRow(), 1);
}

TEST_F(SerialTerminalTest, AutoSizeFitsEveryCell) {
    Start(std::make_unique<kvsim::EchoModel>());
    Terminal->SetAutoSize(true);
    Terminal->SetColumns(30);
    Terminal->SetRows(6);
    // The 4 pixels are the margin of both sides together. The division drops any remainder, so the
    // equality checks below fail if the client area is not a whole number of cells plus the
    // margin.
    const int cellWidth = (Terminal->ClientWidth() - 4) / 30;
    const int cellHeight = (Terminal->ClientHeight() - 4) / 6;
    EXPECT_GT(cellWidth, 4);
    EXPECT_EQ(Terminal->ClientWidth(), 30 * cellWidth + 4);
    EXPECT_EQ(Terminal->ClientHeight(), 6 * cellHeight + 4);
    // The cell width found at 30 columns has to hold at 40 too: a new column count resizes the
    // window, not the cells.
    Terminal->SetColumns(40);
    EXPECT_EQ(Terminal->ClientWidth(), 40 * cellWidth + 4);
    for (int i = 0; i < Terminal->ControlCount(); ++i)
        EXPECT_FALSE(Terminal->Controls(i)->Visible());
}

// Answers the next font dialog: records whether it offers fixed-pitch fonts only, then picks Chosen's size
// and style in the family it shows (accepting), or cancels when Accept is false.
struct FontDialogAnswer {
    // SelectFont does not return while its dialog is open, so this has to be created before the
    // call. The timer then fires inside the dialog's own loop, every 10 ms until a font dialog is
    // the active modal window. The lambda captures this, so the object has to live until the
    // dialog has closed.
    explicit FontDialogAnswer(bool Accept) {
        Timer.setInterval(10);
        QObject::connect(&Timer, &QTimer::timeout, [this, Accept] {
            auto* Dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (Dialog == nullptr)
                return;
            // Stopped before the dialog is touched, so that it is answered only once.
            Timer.stop();
            Monospaced = Dialog->testOption(QFontDialog::MonospacedFonts);
            QFont Chosen = Dialog->currentFont();
            Chosen.setPointSize(14);
            Chosen.setBold(true);
            Dialog->setCurrentFont(Chosen);
            // Family and style are read back from the dialog, because it may settle on something
            // other than what was set. The tests compare with what it really showed.
            Family = QStringToAnsi(Dialog->currentFont().family());
            Bold = Dialog->currentFont().bold();
            // The new font is set in either case, so a cancelled dialog proves that the terminal
            // drops a choice already made.
            Accept ? Dialog->accept() : Dialog->reject();
        });
        Timer.start();
    }
    QTimer Timer;
    bool Monospaced = false;
    AnsiString Family;
    bool Bold = false;
};

TEST_F(SerialTerminalTest, SelectFontOffersFixedPitchFontsAndTakesTheChoice) {
    Start(std::make_unique<kvsim::EchoModel>());
    const AnsiString Before = Terminal->Font()->Name();
    {
        FontDialogAnswer Cancel(false);
        Terminal->SelectFont();
        EXPECT_TRUE(Cancel.Monospaced);
        EXPECT_EQ(Terminal->Font()->Name(), Before);
        // The dialog was set to 14 before it was cancelled, so 9 shows the old size was kept.
        EXPECT_EQ(Terminal->Font()->Size(), 9);
    }
    FontDialogAnswer Ok(true);
    Terminal->SelectFont();
    EXPECT_TRUE(Ok.Monospaced);
    // Stops here if the dialog was never read, since the comparisons below would then mean
    // nothing.
    ASSERT_FALSE(Ok.Family.empty());
    EXPECT_EQ(Terminal->Font()->Name(), Ok.Family);
    EXPECT_EQ(Terminal->Font()->Size(), 14);
    // Compared with the dialog's own state instead of true, as the family on the machine may have
    // no bold face.
    EXPECT_EQ(Terminal->Font()->Style().Contains(fsBold), Ok.Bold);
    EXPECT_EQ(Terminal->Font()->Color(), clWhite) << "the terminal keeps its text colour";
}

TEST_F(SerialTerminalTest, InADesignerItShowsItsName) {
    Start(std::make_unique<kvsim::EchoModel>());
    Terminal->SetDesigning(true);
    Terminal->SetColumns(40);
    Terminal->SetRows(6);
    Terminal->SetAutoSize(true);
    const auto image = kvtest::RenderToPng(Terminal, "serial-terminal-design");
    // The two inverted rows: mostly the font's colour.
    int white = 0;
    // Samples one pixel line, y = 4, just inside the first text row, leaving out the 2 pixel
    // margin at either end. The name's strokes cut into the white, so more than half is asked for,
    // not all.
    for (int x = 2; x < image.Width - 2; ++x)
        white += image.Pixel(x, 4) == clWhite;
    EXPECT_GT(white, (image.Width - 4) / 2);
}

TEST_F(SerialTerminalTest, RendersTextColoursAndCaret) {
    Start(std::make_unique<kvsim::EchoModel>());
    Terminal->SetColumns(48);
    Terminal->SetRows(14);
    Device.Sim.Write(
        "Kestrovane terminal\r\n\x1b[1mbold\x1b[0m \x1b[7mreverse\x1b[0m \x1b[4munderline\x1b[0m\r\n"
        "\tTab\tstops\r\nAT+VER\r\nOK\r\n> ");
    // The first two rows with their line ends make 45 characters, so more than 60 means that the
    // row with the tabs has arrived at least in part.
    EXPECT_TRUE(PumpUntil([&] { return Text().size() > 60; }));
    Terminal->SetFocus();
    kvtest::Settle();
    const auto image = kvtest::RenderToPng(Terminal, "serial-terminal");
    // Black ground, white text, the reverse cells white.
    EXPECT_GT(image.Count(clBlack), image.Width * image.Height / 2);
    EXPECT_GT(image.Count(clWhite), 200);
}

TEST_F(SerialTerminalTest, ATerminalForgetsAPortThatGoes) {
    Start(std::make_unique<kvsim::EchoModel>());
    // Port dangles from here on, so only the terminal may be asked about it.
    delete Port;
    EXPECT_EQ(Terminal->SerialPort(), nullptr);
    EXPECT_FALSE(Terminal->Connected());
    // Nothing is checked after this: typing without a port just has to get through without
    // touching the deleted one.
    kvtest::TypeText(Form.get(), "trmMain", "x");
}

} // namespace
