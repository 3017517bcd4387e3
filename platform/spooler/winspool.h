// Everything the spooler offers, for code that uses several of its parts.
#pragma once

#include "platform/spooler/drivers.h"
#include "platform/spooler/jobs.h"
#include "platform/spooler/printer_data.h"
#include "platform/spooler/printers.h"
