// The state-machine reader on any bytes: a machine, or a MachineFileError naming the file and a
// line; never a crash or another exception, and no number converted past its range.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/fsm/ActionRegistry.h"
#include "engine/fsm/MachineFile.h"
#include "engine/fsm/StateMachine.h"
#include "engine/ui/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A runtime of its own for each input: globals one machine declares never reach the next.
    engine::Runtime rt;
    engine::Object& canvas = rt.scene().create("Canvas");
    rt.scene().create("Label", &canvas).add<engine::Text>();
    engine::fsm::StateMachine& machine =
        rt.scene().create("Owner").add<engine::fsm::StateMachine>();
    try {
        engine::fsm::MachineFile::build(machine, "fuzz.json", text,
                                        rt.service<engine::fsm::ActionRegistry>());
    } catch (const engine::fsm::MachineFileError& e) {
        if (std::string(e.what()).rfind("fuzz.json:", 0) != 0) std::abort();
    }
    return 0;
}
