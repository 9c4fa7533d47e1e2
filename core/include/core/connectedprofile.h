#pragma once
// The profile of the database a data object is connected to, as the data
// object hands it out to the catalog and the designer.
#include "core/dbprofile.h"

struct IVantorData;

// Made from the data object's kinds (those it does not answer stay
// unknown); the default profile for no data object.
sql::Profile ConnectedProfile(IVantorData* data);
