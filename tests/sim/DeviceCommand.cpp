/*
 * Turns a command line into one simulated instrument, serves it on a new port until a signal
 * comes, then reports what happened. RunDeviceCommand reads the arguments first, builds the model
 * of the chosen family, applies the faults and hands the model to a SimDevice. ServeUntilSignalled
 * publishes the port's path and blocks. Afterwards the flash contents are written if asked for,
 * and the model's errors decide the exit code: 0 without errors, 1 when the port name was refused,
 * 2 for bad usage, 3 when the instrument noted errors.
 */
#include "sim/DeviceCommand.h"

#include "platform/SerialPorts.h"
#include "sim/FirmwareInstrument.h"
#include "sim/FrameFaultOptions.h"
#include "sim/GasBenchInstrument.h"
#include "sim/MemoryInstrument.h"
#include "sim/SimDevice.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

namespace kvsim {

namespace {

int Usage() {
    std::cerr << "usage: kv-sim [--pace] [--port COMn] [--seed N] [--silent-after N] [--vanish-after N] "
                 "[--slow MS] "
              << FrameFaultUsage
              << " [--flash FILE] device block|region|logo|memory|dual|gasbench [--rate N] [--kernel-mode]"
                 " [--greeting TEXT] [--answer S|I|-] [--kind A|B|-] [--probe TEXT]\n";
    return 2;
}

} // namespace

// Stopping one short of argc keeps argv[i + 1] a real argument, so "device" as the last word is no
// match.
bool IsInstrumentCommand(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "device") == 0)
            for (const char* family : {"block", "region", "logo", "memory", "dual", "gasbench"})
                if (std::strcmp(argv[i + 1], family) == 0)
                    return true;
    return false;
}

bool ServeUntilSignalled(SimPort& port, const std::string& portName, const sigset_t& signals,
                         int vanishAfterMs) {
    try {
        if (!portName.empty())
            SetSerialMapEntry(port.Path(), portName);
    } catch (const std::exception& e) {
        std::cerr << "kv-sim: " << e.what() << "\n";
        return false;
    }
    // The endl flushes, so a process reading the path through a pipe gets it before the wait
    // begins.
    std::cout << port.Path() << std::endl;
    if (vanishAfterMs >= 0) {
        // Split into seconds and nanoseconds: 1500 ms gives 1 s and 500000000 ns.
        const timespec wait{vanishAfterMs / 1000, long(vanishAfterMs % 1000) * 1000000L};
        // A signal within the time ends serving without the device vanishing. After the timeout
        // the port vanishes, but the command still waits below for a signal.
        if (sigtimedwait(&signals, nullptr, &wait) >= 0)
            return true;
        port.Vanish();
    }
    int received = 0;
    sigwait(&signals, &received);
    return true;
}

int RunDeviceCommand(int argc, char** argv, const sigset_t& signals) {
    std::map<std::string, std::string> options;
    bool kernelMode = false;
    InstrumentFaults faults;
    std::string family;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The result is the number of arguments taken, and the loop adds one itself: two taken at
        // i = 3 leave i at 4, and the next round starts at 5.
        if (const int taken = TakeFrameFaultOption(argc, argv, i, faults)) {
            i += taken - 1;
        } else if (arg == "device" && family.empty() && i + 1 < argc) {
            family = argv[++i];
        } else if (arg == "--pace") {
            // An instrument always keeps its line's rate.
        } else if (arg == "--kernel-mode") {
            kernelMode = true;
        } else if (arg.rfind("--", 0) == 0 && i + 1 < argc) {
            // Stored without the dashes, so "--rate 9600" sets options["rate"] to "9600", and a
            // repeated option keeps its last value. A last option without a value falls through to
            // the usage text.
            options[arg.substr(2)] = argv[++i];
        } else {
            return Usage();
        }
    }
    // The fallback applies only when the option is absent; text that is no number gives 0.
    const auto number = [&](const char* name, int fallback) {
        return options.count(name) ? std::atoi(options[name].c_str()) : fallback;
    };
    std::unique_ptr<InstrumentModel> instrument;
    // Reads the instrument's memory once serving is over. The functions set below hold plain
    // pointers to the model, so they may be called only while the SimDevice that takes it over
    // lives.
    std::function<Bytes()> flash;
    if (family == "block" || family == "region" || family == "logo") {
        FirmwareOptions firmware;
        firmware.Rate = std::uint32_t(number("rate", kernelMode ? 115200 : 9600));
        firmware.AnswersEnquiry = !kernelMode && family != "logo";
        firmware.AnswersKernelSync = kernelMode;
        auto device = std::make_unique<FirmwareInstrument>(firmware);
        auto* raw = device.get();
        // What counts as flash depends on the family: 64 KiB at 0x3E00000 for logo, the first 512
        // KiB in kernel mode, otherwise the last image taken, or nothing if none came.
        flash = family == "logo" ? std::function<Bytes()>([raw] { return raw->Memory(0x3E00000, 64 * 1024); })
                : kernelMode     ? std::function<Bytes()>([raw] { return raw->Memory(0, 512 * 1024); })
                                 : std::function<Bytes()>([raw] {
                                   const auto images = raw->Images();
                                   return images.empty() ? Bytes() : images.back();
                               });
        instrument = std::move(device);
    } else if (family == "memory" || family == "dual") {
        MemoryOptions memory;
        memory.Dual = family == "dual";
        if (options.count("greeting"))
            memory.GreetingText = options["greeting"];
        auto device = std::make_unique<MemoryInstrument>(memory);
        auto* raw = device.get();
        flash = [raw] {
            return raw->Flash();
        };
        instrument = std::move(device);
    } else if (family == "gasbench") {
        GasBenchOptions bench;
        // "-" stands for no letter and gives '\0'; of a longer value only the first character
        // counts.
        const auto letter = [&](const char* name, char fallback) {
            return !options.count(name) ? fallback : options[name] == "-" ? '\0' : options[name][0];
        };
        bench.KernelAnswer = letter("answer", 'S');
        bench.Kind = letter("kind", 'A');
        bench.ProbeAnswer = options.count("probe") ? options["probe"] : "";
        auto device = std::make_unique<GasBenchInstrument>(bench);
        auto* raw = device.get();
        flash = [raw] {
            return raw->RecordData();
        };
        instrument = std::move(device);
    } else {
        return Usage();
    }
    // A seed draws a random plan first. The next two options override it only when given, whereas
    // SlowMs becomes 0 without "--slow".
    ReplyFaultPlan plan =
        options.count("seed") ? ReplyFaultPlan::Random(std::uint32_t(number("seed", 1))) : ReplyFaultPlan{};
    plan.SilentAfter = number("silent-after", plan.SilentAfter);
    plan.VanishAfter = number("vanish-after", plan.VanishAfter);
    plan.SlowMs = number("slow", 0);
    instrument->SetFaults(plan);
    // A link slow from a data frame on, by how late unless given.
    if (faults.SlowFromFrame >= 0 && faults.LateMs == 0)
        faults.LateMs = 5000;
    instrument->SetFaults(faults);
    // Taken before the move below, so that the errors can still be read after the SimDevice owns
    // the model.
    const InstrumentModel& served = *instrument;
    SimPort port;
    // Every instrument keeps its line's rate: the programs time their answers against it.
    port.SetPacing(true);
    SimDevice device(port, std::move(instrument));
    // Without "--port" the lookup gives an empty name, which skips the serial map. No vanish time
    // is passed, as "--vanish-after" works through the fault plan.
    if (!ServeUntilSignalled(port, options["port"], signals))
        return 1;
    if (options.count("flash")) {
        const Bytes bytes = flash();
        std::ofstream(options["flash"], std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const auto errors = served.Errors();
    for (const auto& error : errors)
        std::cerr << "kv-sim: " << error << "\n";
    return errors.empty() ? 0 : 3;
}

} // namespace kvsim
