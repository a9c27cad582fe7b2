// The program's one sighting table.
#pragma once

#include "sightings/sighting_table.h"

// Created empty before the application and the window, and kept until the process ends.
extern quorrel::SightingTable SightingList;
