// The towns and districts of the area codes that the city list files under two subjects
// (495: Moscow and the towns around it; 818: the Arkhangelsk oblast and the Nenets okrug),
// each with the one subject it lies in.
#pragma once

#include <span>
#include <string_view>

#include "refdata/russian_subjects.h"

namespace refdata {

// The subject of `candidates` that the place (a town or district, written as the registry
// or the city list writes it) lies in; nullptr when the list does not know the place.
const Subject* SubjectOfSharedCodeTown(std::string_view place,
                                       std::span<const Subject* const> candidates);

}  // namespace refdata
