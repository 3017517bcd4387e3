// Setting a printer up for the driver: the printer data the renderer and the document events
// read (module names, default font, memory, options), written again at every initialisation
// and upgrade so that new data files take effect; the installer's options taken over; the
// shared settings files opened to every user; on the oldest systems, the print processor.
#pragma once

#include "platform/base/types.h"

namespace vdui {

// The printer data values the writer sets, in the order it sets them.
inline constexpr const WCHAR* kPrinterDataOrder[] = {
    u"PrinterData",  u"FreeMem",     u"DirectRaster", u"DefaultFont",     u"ColorModule2",
    u"ColorModule3", u"SuperColor2", u"SuperColor3",  u"CompressModule2", u"CompressModule3",
};

// The whole set-up of an opened printer: the colour-sensor service when it is shared, the
// printer data, the installer's options.
void SetUpPrinter(HANDLE printer);

// The printer-data writer alone (what an upgrade runs). False when the printer's record or
// model cannot be read.
bool WritePrinterSetupData(HANDLE printer);

}  // namespace vdui
