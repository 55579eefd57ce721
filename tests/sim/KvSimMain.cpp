// kv-sim: serves a simulated serial device on a new pseudo-terminal and prints the path to open.
//   kv-sim [--pace] [--no-lines] [--drop N] [--corrupt N] [--delay MS] [--split N:GAP_MS] [--port COMn] echo
//   kv-sim [options] script FILE
//   kv-sim [options] module free2move|ezurio
//   kv-sim [options] [--flash OUT] cable free2move|ezurio [none|no-module|no-link|link-drops|module-error]
//   kv-sim [options] instrument vuxlema560|zqg5740|zaq|kxw|kh9400|pf9700|vavi
//   kv-sim [options] [--kernel FILE]... [--processor NAME] [FRAME FAULTS] [--flash OUT] device FAMILY
// FRAME FAULTS: [--nak N] [--fail-write N] [--silent-from N] [--vanish-at N] [--late-at N] [--late-end]
//          [--late-ms MS] [--slow-from N] [--answers-lost-at N] [--cut-at N] [--repeat-at N] [--stray-before
//          N]
//          [--stray-after N] [--stray-byte B]
// Further options: --silent (no replies), --vanish-after MS (the device goes away after that time).
// --port enters the path into the settings store's serial map under that port name. A device is an
// instrument whose flash is programmed over the line (families: records, typed, slow-typed, restarting,
// staged, probed, acked, kernel); its boot loader takes the kernel files given (the probe kernel second),
// its faults count data frames from 0 (--late-at and --late-end: the frame's or the end record's
// answers leave --late-ms late; --slow-from: from that frame on, every answer does; --answers-lost-at: the
// frame is written and its answers are lost on the way back; --cut-at: the frame's last byte is lost on the
// way in; --repeat-at: the line's adapter repeats the frame's answer; --stray-before and --stray-after: a
// byte of line noise, B (0x06 unless given; 0x.. in hex), just before or after the frame's answer), and at
// the end its flash is written to OUT.
//   kv-sim [--pace] [--port COMn] [--seed N] [--silent-after N] [--vanish-after N] [--slow MS]
//          [FRAME FAULTS] [--flash OUT] device block|region|logo|memory|dual|gasbench
//          [--rate N] [--kernel-mode] [--greeting TEXT] [--answer S|I|-] [--kind A|B|-] [--probe TEXT]
// These instruments take firmware through the block, kernel-frame, memory and gas-bench protocols; --seed
// injects seeded faults into their replies, and the frame faults count their data frames (--slow-from without
// --late-ms: 5 s).
// A cable is a Bluetooth programming cable whose module links to a block-protocol instrument's module, with
// the fault named; at the end the instrument's last image is written to OUT.
// It runs until interrupted (SIGINT or SIGTERM).
#include "platform/SerialPorts.h"
#include "sim/CableModel.h"
#include "sim/DeviceCommand.h"
#include "sim/FrameFaultOptions.h"
#include "sim/InstrumentFamilies.h"
#include "sim/ScriptModel.h"
#include "sim/ServiceModels.h"
#include "sim/SimDevice.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

int Usage() {
    std::cerr
        << "usage: kv-sim [--pace] [--no-lines] [--drop N] [--corrupt N] [--delay MS] [--split N:GAP_MS]"
           " [--silent] [--vanish-after MS] [--port COMn]"
           " echo | script FILE | module NAME | instrument NAME | device FAMILY | cable MODULE [FAULT]\n"
           "device options: [--kernel FILE]... [--processor NAME] "
        << kvsim::FrameFaultUsage << " [--flash OUT]\n";
    return 2;
}

kvsim::ByteString ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return kvsim::ByteString(std::istreambuf_iterator<char>(in), {});
}

void WriteFlash(const std::string& path, const kvsim::ByteString& flash) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(flash.data()), std::streamsize(flash.size()));
}

} // namespace

int main(int argc, char** argv) {
    // Blocked before any thread starts, so that only WaitForEnd takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    if (kvsim::IsInstrumentCommand(argc, argv))
        return kvsim::RunDeviceCommand(argc, argv, signals);

    kvsim::Faults faults;
    bool lines = true;
    std::string portName, processor = "3337", flashOut;
    int vanishAfterMs = -1;
    std::vector<std::string> kernelFiles;
    kvsim::InstrumentFaults instrumentFaults;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        if (const int taken = kvsim::TakeFrameFaultOption(argc, argv, i, instrumentFaults)) {
            i += taken - 1;
            continue;
        }
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--pace") {
            // Every line keeps its rate.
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
        } else if (value && option == "--kernel") {
            kernelFiles.push_back(value), ++i;
        } else if (value && option == "--processor") {
            processor = value, ++i;
        } else if (value && option == "--flash") {
            flashOut = value, ++i;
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
    kvsim::InstrumentModel* instrument = nullptr;
    kvsim::CableModel* cable = nullptr;
    const std::string name = argv[i];
    try {
        if (name == "echo" && i + 1 == argc) {
            model = std::make_unique<kvsim::EchoModel>();
        } else if (name == "script" && i + 2 == argc) {
            model = std::make_unique<kvsim::ScriptModel>(kvsim::ScriptModel::FromFile(argv[i + 1]));
        } else if (name == "device" && i + 2 == argc) {
            std::vector<kvsim::ByteString> kernels;
            for (const std::string& file : kernelFiles)
                kernels.push_back(ReadBytes(file));
            auto made = kvsim::MakeInstrument(argv[i + 1], kernels, processor);
            made->SetFaults(instrumentFaults);
            instrument = made.get();
            model = std::move(made);
        } else if (name == "cable" && (i + 2 == argc || i + 3 == argc)) {
            kvsim::CableOptions options;
            const std::string kind = argv[i + 1];
            options.Ezurio = kind == "ezurio";
            if ((options.Ezurio || kind == "free2move") &&
                (i + 2 == argc || kvsim::CableFaultNamed(argv[i + 2], options.Fault))) {
                auto made = std::make_unique<kvsim::CableModel>(options);
                cable = made.get();
                model = std::move(made);
            }
        } else if (i + 2 == argc) {
            model = kvsim::MakeServiceModel(name, argv[i + 1]);
        }
        if (!model) {
            return Usage();
        }
    } catch (const std::exception& e) {
        std::cerr << "kv-sim: " << e.what() << "\n";
        return 1;
    }
    kvsim::SimPort port(lines);
    // Every device keeps its line's rate, as on the hardware: the program times answers against it.
    port.SetPacing(true);
    kvsim::SimDevice device(port, std::move(model));
    device.SetFaults(faults);
    if (!kvsim::ServeUntilSignalled(port, portName, signals, vanishAfterMs))
        return 1;
    if (cable && !flashOut.empty()) {
        const auto images = cable->Images();
        WriteFlash(flashOut, images.empty() ? kvsim::ByteString() : images.back());
    }
    if (instrument) {
        for (const std::string& error : instrument->Errors())
            std::cerr << "kv-sim: " << error << "\n";
        if (!flashOut.empty())
            WriteFlash(flashOut, instrument->Flash());
    }
    return 0;
}
