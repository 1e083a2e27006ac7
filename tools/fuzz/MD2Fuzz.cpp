// MD2 model files: the header, its sections and the frames kept from them.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "models/MD2Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MD2Model model;
    model.Parse(data, size, "fuzz.md2");
    return 0;
}
