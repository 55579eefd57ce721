// The application object: the Qt application underneath, the message loop, exception handling and the forms
// created at start-up.
#pragma once

#include <vector>

#include "framework/Component.h"
#include "rtl/Exceptions.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class TCustomForm;
class TScreen;
class WindowIconNames;

using TExceptionEvent = std::function<void(TObject* Sender, Exception& E)>;
// A request for help: Command is HELP_CONTEXT with the topic in Data; the handler answers whether it showed
// help.
using THelpEvent = std::function<bool(uint16_t Command, intptr_t Data, bool& CallHelp)>;
constexpr uint16_t HELP_CONTEXT = 1;

class TApplication : public TComponent {
    KV_CLASS(TApplication, TComponent)
public:
    // Creates the Qt application unless one exists; argc and argv must outlive the object. An existing Qt
    // application whose event loop does not deliver posted events re-entrantly raises EInvalidOperation.
    TApplication(int& Argc, char** Argv);
    ~TApplication() override;

    // The program's name where no form caption applies: message boxes, the icon name of every window, by
    // which task bars name it, and the application's name, by which they name a group of its windows.
    AnsiString Title() const { return FTitle; }
    void SetTitle(const AnsiString& Value);
    // Every window of the program carries the icon made of these PNG resources (one picture in its sizes),
    // as window managers and task bars show it; a name the program does not carry is passed over.
    void SetIconResources(const std::vector<AnsiString>& PngNames);
    // Full path of the running program.
    AnsiString ExeName() const;

    // Creates a form owned by the application (template defined in Forms.h); the first form created
    // becomes the main form.
    template <class T>
    void CreateForm(T*& Reference);
    TCustomForm* MainForm() const { return FMainForm; }

    // Shows the main form and handles events until Terminate is called or the main form closes.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // Handles every event waiting now and returns; cheap when nothing is waiting. Re-entrant: handlers that
    // it runs may call it again, close or free forms.
    void ProcessMessages();
    // Waits for at least one event and handles what is waiting.
    void HandleMessage();
    // Waits until an event arrives or TimeoutMs passes, without spinning, then handles what is waiting: the
    // step of every wait with a deadline.
    void HandleMessage(unsigned TimeoutMs);

    // Reports an exception that a handler let escape: through OnException when assigned, else with
    // ShowException. The silent EAbort is dropped.
    void HandleException(TObject* Sender, Exception& E);
    // The same for the exception being handled now; call only inside a catch block.
    void HandleException(TObject* Sender);
    void ShowException(Exception& E);
    int MessageBox(const AnsiString& Text, const AnsiString& Caption, int Flags);

    // Asks OnHelp to show the topic; false when no handler showed it (the program has no help viewer of its
    // own).
    bool HelpContext(int Context);

    TExceptionEvent OnException;
    THelpEvent OnHelp;

    // Framework-internal.
    void AddCreatedForm(TCustomForm* Form);
    void FormDestroyed(TCustomForm* Form);

private:
    void WakeEventLoop();
    void FreeDeferred();

    std::unique_ptr<QObject> FOwnedQtApplication;
    std::unique_ptr<QObject> FWaker;
    std::unique_ptr<WindowIconNames> FIconNames;
    std::unique_ptr<TScreen> FScreen;
    AnsiString FTitle;
    TCustomForm* FMainForm = nullptr;
    std::atomic<bool> FTerminated{false}; // threads read it too
};

// The one application object of the process, nil before it is created.
extern TApplication* Application;
