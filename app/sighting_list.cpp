#include "app/sighting_list.h"

quorrel::SightingTable SightingList;
