// JIG model files.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "models/JIGModel.h"

// Each input gets a fresh model, so none of its members carry over.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    JIGModel model;
    model.Parse(data, size, "fuzz.jig");
    return 0;
}
