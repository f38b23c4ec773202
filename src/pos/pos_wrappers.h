// Every object-model wrapper.
#ifndef PDFSETTINGS_POS_POS_WRAPPERS_H
#define PDFSETTINGS_POS_POS_WRAPPERS_H

#include "pos/pos_array.h"
#include "pos/pos_dict.h"
#include "pos/pos_object.h"
#include "pos/pos_statics.h"
#include "pos/pos_validator.h"
#include "pos/pos_values.h"

#endif
