/*
 * Collects each constructed group in one shared list, created on first use during static
 * initialisation.
 */
#include "datagen/DataGroup.h"

DataGroup::DataGroup(const char* name, int order, GenerateFunction generate)
    : _name(name), _order(order), _generate(generate)
{
    All().push_back(this);
}

std::vector<DataGroup*>& DataGroup::All()
{
    static std::vector<DataGroup*> groups;
    return groups;
}
