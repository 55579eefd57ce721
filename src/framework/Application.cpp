#include "framework/Application.h"

#include "framework/Dialogs.h"
#include "framework/Dispatch.h"
#include "framework/Forms.h"
#include "framework/GuiThread.h"
#include "framework/QtApplication.h"
#include "framework/QtText.h"
#include "framework/Resources.h"
#include "framework/WidgetReaper.h"
#include "framework/WindowIconNames.h"
#include "rtl/FileUtils.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <filesystem>

TApplication* Application = nullptr;

KV_PUBLISHED(TApplication) {}

namespace {

// Lives on the GUI thread; a posted event wakes the loop and runs the calls handed over by other threads.
class EventLoopWaker : public QObject {
public:
    bool event(QEvent* Event) override {
        if (Event->type() != QEvent::User) {
            return QObject::event(Event);
        }
        // A pass that delivered this event goes on waiting afterwards: what the calls changed (a modal
        // result, a flag a wait looks at) would wait for unrelated input.
        if (CheckSynchronize()) {
            WakeQtEventLoop();
        }
        return true;
    }
};

} // namespace

TApplication::TApplication(int& Argc, char** Argv) : TComponent(nullptr) {
    if (QCoreApplication::instance() == nullptr) {
        FOwnedQtApplication = NewQtApplication(Argc, Argv);
    } else if (!DeliversPostedEventsReentrantly()) {
        // Nested loops (waits in handlers, modal forms) would stall on such an event loop.
        throw EInvalidOperation(
            "The Qt application was not created by the framework: its event loop does not "
            "deliver posted events inside one another");
    }
    FWaker = std::make_unique<EventLoopWaker>();
    BindGuiThread([this] { WakeEventLoop(); });
    FIconNames = std::make_unique<WindowIconNames>();
    SetTitle(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString());
    FScreen = std::make_unique<TScreen>(nullptr);
    Screen = FScreen.get();
    Application = this;
}

TApplication::~TApplication() {
    // What the application owns sees it being destroyed while it goes.
    Destroying();
    DestroyComponents();
    FreeDeferred();
    Screen = nullptr;
    FScreen.reset();
    UnbindGuiThread();
    CheckSynchronize();
    Application = nullptr;
    FWaker.reset();
    FIconNames.reset();
    FOwnedQtApplication.reset();
}

void TApplication::SetTitle(const AnsiString& Value) {
    FTitle = Value;
    // A task bar that groups windows names the group after the application (the class of the X11 windows
    // made from then on).
    QCoreApplication::setApplicationName(AnsiToQString(Value));
    FIconNames->SetName(AnsiToQString(Value));
}

AnsiString TApplication::ExeName() const {
    std::error_code Error;
    return FromSystemFileName(std::filesystem::read_symlink("/proc/self/exe", Error).string());
}

void TApplication::WakeEventLoop() {
    QCoreApplication::postEvent(FWaker.get(), new QEvent(QEvent::User));
}

void TApplication::AddCreatedForm(TCustomForm* Form) {
    if (FMainForm == nullptr) {
        FMainForm = Form;
    }
}

void TApplication::FormDestroyed(TCustomForm* Form) {
    if (Form == FMainForm) {
        FMainForm = nullptr;
    }
}

void TApplication::Run() {
    if (FMainForm != nullptr && !FTerminated) {
        FMainForm->Show();
    }
    while (!FTerminated) {
        FreeDeferred();
        HandleMessage();
    }
    FreeDeferred();
}

void TApplication::Terminate() {
    FTerminated = true;
    WakeEventLoop();
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Qt's wait returns when another thread posts an event but leaves the event itself for the next pass, and a
// waiting pass that first delivers posted events goes on waiting afterwards: a second pass that does not wait
// delivers what woke the first.
void TApplication::HandleMessage() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleMessage(unsigned TimeoutMs) {
    QTimer WakeUp; // its expiry is the event that ends the wait at the latest
    WakeUp.setSingleShot(true);
    WakeUp.setTimerType(Qt::PreciseTimer);
    WakeUp.start(static_cast<int>(std::min(TimeoutMs, 0x7FFFFFFFu)));
    HandleMessage();
}

// Widgets of freed controls are deleted later; the outermost loop, where no handler is running, is the place.
void TApplication::FreeDeferred() {
    FreeUnboundWidgets();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::SetIconResources(const std::vector<AnsiString>& PngNames) {
    QIcon Icon;
    for (const AnsiString& Name : PngNames) {
        try {
            TResourceStream Png(Name, "PNG");
            QPixmap Picture;
            if (Picture.loadFromData(static_cast<const uchar*>(Png.Memory()), static_cast<uint>(Png.Size()),
                                     "PNG"))
                Icon.addPixmap(Picture);
        } catch (const Exception&) {
            // Without that size the others serve.
        }
    }
    if (!Icon.isNull())
        QApplication::setWindowIcon(Icon);
}

void TApplication::HandleException(TObject* Sender, Exception& E) {
    if (dynamic_cast<EAbort*>(&E) != nullptr) {
        return;
    }
    if (OnException) {
        OnException(Sender != nullptr ? Sender : this, E);
    } else {
        ShowException(E);
    }
}

void TApplication::HandleException(TObject* Sender) {
    HandleCurrentException(Sender);
}

void TApplication::ShowException(Exception& E) {
    AnsiString Text = E.Message;
    if (!Text.empty() && static_cast<unsigned char>(Text.back()) > '.') {
        Text += '.';
    }
    ::MessageBox(Text, FTitle, MB_OK | MB_ICONSTOP);
}

bool TApplication::HelpContext(int Context) {
    if (!OnHelp)
        return false;
    bool CallHelp = true;
    return OnHelp(HELP_CONTEXT, Context, CallHelp);
}

int TApplication::MessageBox(const AnsiString& Text, const AnsiString& Caption, int Flags) {
    return ::MessageBox(Text, Caption, Flags);
}
