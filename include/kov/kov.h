/* Everything a host or a component needs to speak to the other. */
#ifndef KOV_H
#define KOV_H

#include "kov_container.h"
#include "kov_core.h"
#include "kov_error.h"
#include "kov_memory.h"
#include "kov_shared_buffer.h"
#include "kov_stream.h"
#include "kov_string.h"
#include "kov_types.h"
#include "pdfsettings.h"
#include "pos.h"

#endif
