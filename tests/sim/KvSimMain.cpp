// kv-sim: serves a simulated serial device on a new pseudo-terminal and prints the path to open.
//   kv-sim [--pace] [--no-lines] [--drop N] [--corrupt N] [--delay MS] [--split N:GAP_MS] [--port COMn] echo
//   kv-sim [options] script FILE
//   kv-sim [options] module free2move|ezurio
//   kv-sim [options] instrument vuxlema560|zqg5740|zaq|kxw|kh9400|pf9700|vavi
// Further options: --silent (no replies), --vanish-after MS (the device goes away after that time).
// --port enters the path into the settings store's serial map under that port name.
// It runs until interrupted (SIGINT or SIGTERM).
#include "platform/SerialPorts.h"
#include "sim/ScriptModel.h"
#include "sim/ServiceModels.h"
#include "sim/SimDevice.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

int Usage() {
    std::cerr
        << "usage: kv-sim [--pace] [--no-lines] [--drop N] [--corrupt N] [--delay MS] [--split N:GAP_MS]"
           " [--silent] [--vanish-after MS] echo|script FILE|module NAME|instrument NAME\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Blocked before any thread starts, so that only WaitForEnd takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    kvsim::Faults faults;
    bool pace = false, lines = true;
    std::string portName;
    int vanishAfterMs = -1;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--pace") {
            pace = true;
        } else if (option == "--silent") {
            faults.Silent = true;
        } else if (value && option == "--vanish-after") {
            vanishAfterMs = std::atoi(value), ++i;
        } else if (option == "--no-lines") {
            lines = false;
        } else if (value && option == "--drop") {
            faults.DropReplies = std::atoi(value), ++i;
        } else if (value && option == "--corrupt") {
            faults.CorruptReplies = std::atoi(value), ++i;
        } else if (value && option == "--delay") {
            faults.DelayMs = std::atoi(value), ++i;
        } else if (value && option == "--port") {
            portName = value, ++i;
        } else if (value && option == "--split") {
            faults.SplitAt = std::size_t(std::atoi(value));
            const char* gap = std::strchr(value, ':');
            faults.SplitGapMs = gap ? std::atoi(gap + 1) : 0;
            ++i;
        } else {
            return Usage();
        }
    }
    if (i >= argc)
        return Usage();
    std::unique_ptr<kvsim::DeviceModel> model;
    const std::string name = argv[i];
    try {
        if (name == "echo" && i + 1 == argc)
            model = std::make_unique<kvsim::EchoModel>();
        else if (name == "script" && i + 2 == argc)
            model = std::make_unique<kvsim::ScriptModel>(kvsim::ScriptModel::FromFile(argv[i + 1]));
        else if (i + 2 == argc)
            model = kvsim::MakeServiceModel(name, argv[i + 1]);
        if (!model)
            return Usage();
    } catch (const std::exception& e) {
        std::cerr << "kv-sim: " << e.what() << "\n";
        return 1;
    }
    kvsim::SimPort port(lines);
    port.SetPacing(pace);
    kvsim::SimDevice device(port, std::move(model));
    device.SetFaults(faults);
    try {
        if (!portName.empty())
            SetSerialMapEntry(port.Path(), portName);
    } catch (const std::exception& e) {
        std::cerr << "kv-sim: " << e.what() << "\n";
        return 1;
    }
    std::cout << port.Path() << std::endl;
    if (vanishAfterMs >= 0) {
        const timespec wait{vanishAfterMs / 1000, long(vanishAfterMs % 1000) * 1000000L};
        if (sigtimedwait(&signals, nullptr, &wait) >= 0)
            return 0;
        port.Vanish();
    }
    int received = 0;
    sigwait(&signals, &received);
    return 0;
}
