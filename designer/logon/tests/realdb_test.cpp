// Real logons through the data object.
#include <gtest/gtest.h>
