#include "CEliminateData.h"
