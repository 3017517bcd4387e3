// Writing a model's PPD: the header naming the model and the filter, the installable options
// with the job choices they rule out, and one group per job choice. Sizes are in points.
#include "host/cups/ppd_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace vdrx::cups {
namespace {

// Formats two doubles with a printf format into a 96-byte buffer; snprintf cuts anything longer
// than 95 characters. Callers whose format has a single conversion pass 0 as the second value, and
// it is ignored.
std::string Format(const char* format, double a, double b) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Two values with two decimals and a space between them, e.g. 612 and 792 give "612.00 792.00".
std::string Points(double a, double b) { return Format("%.2f %.2f", a, b); }

// The 8.3 file name older hosts use: VDRX and the last four letters or digits of the name.
std::string PcFileName(const std::string& modelName) {
  // Only letters and digits are kept, upper-cased. "VD Rastix C2300" gives "VDRASTIXC2300", whose
  // last four are "2300", so the result is "VDRX2300.PPD". A name with fewer than four such
  // characters keeps them all, e.g. "A1" gives "VDRXA1.PPD".
  std::string tail;
  for (char c : modelName) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      tail += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (tail.size() > 4) tail = tail.substr(tail.size() - 4);
  return "VDRX" + tail + ".PPD";
}

// Builds the PPD text line by line, each line ending in a newline. OpenUi writes the OpenUI line,
// the OrderDependency in AnySetup with the given order, and the Default line. Every OpenUi must be
// matched by a CloseUi with the same keyword.
struct Writer {
  std::string text;
  void Line(const std::string& line) { text += line + "\n"; }
  void OpenUi(const std::string& keyword, const std::string& label, const char* kind, int order,
              const std::string& defaultChoice) {
    Line("*OpenUI *" + keyword + "/" + label + ": " + kind);
    Line("*OrderDependency: " + std::to_string(order) + " AnySetup *" + keyword);
    Line("*Default" + keyword + ": " + defaultChoice);
  }
  void Choice(const std::string& keyword, const std::string& choice, const std::string& label,
              const std::string& code) {
    // Writes *Keyword choice/label: "code". An empty code gives an empty quoted string, as the
    // installable options use.
    Line("*" + keyword + " " + choice + "/" + label + ": \"" + code + "\"");
  }
  void CloseUi(const std::string& keyword) { Line("*CloseUI: *" + keyword); }
  // A pair of constraints, one each way.
  void Constraint(const std::string& a, const std::string& b) {
    // Written both ways so that whichever of the two choices is made first, the other is ruled
    // out.
    Line("*UIConstraints: " + a + " " + b);
    Line("*UIConstraints: " + b + " " + a);
  }
};

const char* TraysChoice(int trays) {
  static const char* const kChoices[] = {"None", "Trays1", "Trays2", "Trays3", "Trays4"};
  // Clamps to 0..4, so 6 gives "Trays4" and -1 gives "None". The option choices and the tray
  // constraints both use it, so their names always agree.
  return kChoices[trays < 0 ? 0 : trays > 4 ? 4 : trays];
}

}  // namespace

// Letters and digits are lower-cased, and each run of other characters becomes one dash. The
// prefix already ends in a dash, so a leading separator adds nothing: "VD Rastix C2300" gives
// "vdrx-vd-rastix-c2300.ppd".
std::string PpdFileName(const std::string& modelName) {
  std::string name = "vdrx-";
  for (char c : modelName) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) {
      name += static_cast<char>(std::tolower(u));
    } else if (!name.empty() && name.back() != '-') {
      name += '-';
    }
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  return name + ".ppd";
}

std::string WritePpd(const PpdModel& model) {
  Writer w;
  w.Line("*PPD-Adobe: \"4.3\"");
  w.Line("*% " + model.name + ", made from the driver's model data. Jobs reach the driver as raster pages.");
  w.Line("*FormatVersion: \"4.3\"");
  w.Line("*FileVersion: \"1.0\"");
  w.Line("*LanguageVersion: English");
  w.Line("*LanguageEncoding: ISOLatin1");
  w.Line("*PCFileName: \"" + PcFileName(model.name) + "\"");
  w.Line("*Manufacturer: \"Zavtech\"");
  w.Line("*Product: \"(" + model.name + ")\"");
  w.Line("*ModelName: \"" + model.name + "\"");
  // Cut to the first 31 characters; shorter names pass unchanged.
  w.Line("*ShortNickName: \"" + model.name.substr(0, 31) + "\"");
  w.Line("*NickName: \"" + model.name + ", vdrx\"");
  w.Line("*PSVersion: \"(3010.000) 0\"");
  w.Line("*LanguageLevel: \"3\"");
  w.Line(std::string("*ColorDevice: ") + (model.color ? "True" : "False"));
  w.Line(std::string("*DefaultColorSpace: ") + (model.color ? "RGB" : "Gray"));
  w.Line("*FileSystem: False");
  w.Line("*Throughput: \"1\"");
  w.Line("*LandscapeOrientation: Plus90");
  w.Line("*TTRasterizer: Type42");
  w.Line("*cupsVersion: 2.4");
  w.Line("*cupsManualCopies: False");
  // Declares the conversion from CUPS raster to the driver's type, at cost 0, through kFilterName.
  w.Line(std::string("*cupsFilter2: \"application/vnd.cups-raster application/vnd.vdrx-rastix 0 ") + kFilterName +
         "\"");

  // Installable options first: the job choices below depend on them.
  const bool anyOption = model.duplexIsOption || model.optionalTrays > 0 || model.finisher;
  // The group is written only when at least one option can be installed.
  if (anyOption) {
    w.Line("*OpenGroup: InstallableOptions/Installed Options");
    if (model.optionalTrays > 0) {
      w.OpenUi("OptionTrays", "Optional Trays", "PickOne", 10, "None");
      w.Choice("OptionTrays", "None", "Not Installed", "");
      // The choices run Trays1 up to the model's count and stop at Trays4, the last name
      // TraysChoice has. A model with 6 optional trays is offered only up to Trays4.
      for (int trays = 1; trays <= model.optionalTrays && trays <= 4; ++trays) {
        w.Choice("OptionTrays", TraysChoice(trays), std::to_string(trays) + (trays == 1 ? " Tray" : " Trays"), "");
      }
      w.CloseUi("OptionTrays");
    }
    if (model.duplexIsOption) {
      w.OpenUi("OptionDuplex", "Duplex Unit", "Boolean", 10, "False");
      w.Choice("OptionDuplex", "True", "Installed", "");
      w.Choice("OptionDuplex", "False", "Not Installed", "");
      w.CloseUi("OptionDuplex");
    }
    if (model.finisher) {
      // Unlike the duplex unit, the finisher defaults to installed.
      w.OpenUi("OptionFinisher", "Finisher", "Boolean", 10, "True");
      w.Choice("OptionFinisher", "True", "Installed", "");
      w.Choice("OptionFinisher", "False", "Not Installed", "");
      w.CloseUi("OptionFinisher");
    }
    w.Line("*CloseGroup: InstallableOptions");
  }

  w.Line("*OpenGroup: General/General");
  // PageSize and PageRegion carry the same choices and the same default. Each choice sets the
  // paper's width and length in points.
  w.OpenUi("PageSize", "Media Size", "PickOne", 10, model.defaultPaper);
  for (const PpdPaper& paper : model.papers) {
    w.Choice("PageSize", paper.keyword, paper.text,
             "<</PageSize[" + Points(paper.width, paper.length) + "]/ImagingBBox null>>setpagedevice");
  }
  w.CloseUi("PageSize");
  w.OpenUi("PageRegion", "Media Size", "PickOne", 10, model.defaultPaper);
  for (const PpdPaper& paper : model.papers) {
    w.Choice("PageRegion", paper.keyword, paper.text,
             "<</PageSize[" + Points(paper.width, paper.length) + "]/ImagingBBox null>>setpagedevice");
  }
  w.CloseUi("PageRegion");
  w.Line("*DefaultImageableArea: " + model.defaultPaper);
  for (const PpdPaper& paper : model.papers) {
    // The printable area is written as its lower-left and upper-right corners, measured from the
    // paper's lower-left corner.
    w.Line("*ImageableArea " + paper.keyword + "/" + paper.text + ": \"" + Points(paper.left, paper.bottom) + " " +
           Points(paper.right, paper.top) + "\"");
  }
  w.Line("*DefaultPaperDimension: " + model.defaultPaper);
  for (const PpdPaper& paper : model.papers) {
    w.Line("*PaperDimension " + paper.keyword + "/" + paper.text + ": \"" + Points(paper.width, paper.length) + "\"");
  }
  if (model.customSize) {
    // The narrowest margins of the listed papers stand for any custom size.
    double left = model.papers.front().left, bottom = model.papers.front().bottom;
    double right = model.papers.front().width - model.papers.front().right;
    double top = model.papers.front().length - model.papers.front().top;
    for (const PpdPaper& paper : model.papers) {
      left = std::min(left, paper.left), bottom = std::min(bottom, paper.bottom);
      right = std::min(right, paper.width - paper.right), top = std::min(top, paper.length - paper.top);
    }
    const PpdCustomSize& size = *model.customSize;
    w.Line("*VariablePaperSize: True");
    // A format with one conversion; the second argument, 0, is not printed.
    w.Line("*MaxMediaWidth: \"" + Format("%.2f", size.maxWidth, 0) + "\"");
    w.Line("*MaxMediaHeight: \"" + Format("%.2f", size.maxLength, 0) + "\"");
    w.Line("*HWMargins: " + Points(left, bottom) + " " + Points(right, top));
    // The three pops drop the orientation and both offsets, which the parameter lines below fix at
    // 0. Only width and height are left for PageSize.
    w.Line("*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]/ImagingBBox null>>setpagedevice\"");
    // The parameter numbers 1 to 5 give the order of the values on the stack that the
    // CustomPageSize code consumes.
    w.Line("*ParamCustomPageSize Width: 1 points " + Points(size.minWidth, size.maxWidth));
    w.Line("*ParamCustomPageSize Height: 2 points " + Points(size.minLength, size.maxLength));
    w.Line("*ParamCustomPageSize WidthOffset: 3 points 0 0");
    w.Line("*ParamCustomPageSize HeightOffset: 4 points 0 0");
    w.Line("*ParamCustomPageSize Orientation: 5 int 0 0");
  }

  if (!model.sources.empty()) {
    // Each slot's MediaPosition is its index in model.sources. Reordering the sources therefore
    // changes the position a keyword sends, while the filter looks the keyword up through
    // SourceCodeOfKeyword.
    w.OpenUi("InputSlot", "Paper Source", "PickOne", 20, model.defaultSource);
    for (size_t i = 0; i < model.sources.size(); ++i) {
      w.Choice("InputSlot", model.sources[i].keyword, model.sources[i].text,
               "<</MediaPosition " + std::to_string(i) + ">>setpagedevice");
    }
    w.CloseUi("InputSlot");
  }
  if (!model.media.empty()) {
    w.OpenUi("MediaType", "Media Type", "PickOne", 20, model.defaultMedia);
    for (const PpdChoice& media : model.media) {
      // The media keyword itself is sent as the MediaType string.
      w.Choice("MediaType", media.keyword, media.text, "<</MediaType(" + media.keyword + ")>>setpagedevice");
    }
    w.CloseUi("MediaType");
  }
  if (model.duplex) {
    w.OpenUi("Duplex", "2-Sided Printing", "PickOne", 20, "None");
    w.Choice("Duplex", "None", "Off", "<</Duplex false>>setpagedevice");
    w.Choice("Duplex", "DuplexNoTumble", "Long Edge", "<</Duplex true/Tumble false>>setpagedevice");
    w.Choice("Duplex", "DuplexTumble", "Short Edge", "<</Duplex true/Tumble true>>setpagedevice");
    w.CloseUi("Duplex");
  }
  if (!model.outputBins.empty()) {
    // Output bin and finishing default to the first entry of their lists.
    w.OpenUi("OutputBin", "Output Bin", "PickOne", 20, model.outputBins.front().keyword);
    for (const PpdChoice& bin : model.outputBins) {
      w.Choice("OutputBin", bin.keyword, bin.text, "<</OutputType(" + bin.keyword + ")>>setpagedevice");
    }
    w.CloseUi("OutputBin");
  }
  if (!model.finishing.empty()) {
    w.OpenUi("Finishing", "Finishing", "PickOne", 20, model.finishing.front().keyword);
    // Finishing choices carry no code; only the chosen keyword matters.
    for (const PpdChoice& finishing : model.finishing) w.Choice("Finishing", finishing.keyword, finishing.text, "");
    w.CloseUi("Finishing");
  }
  // The printer collates copies itself (the job's quantity of sets), so CUPS must not.
  w.OpenUi("Collate", "Collate Copies", "Boolean", 20, "False");
  w.Choice("Collate", "True", "On", "<</Collate true>>setpagedevice");
  w.Choice("Collate", "False", "Off", "<</Collate false>>setpagedevice");
  w.CloseUi("Collate");
  // Gray is always offered, and RGB only on colour models, which also default to it. Colour space
  // 0 is CUPS's white (gray) space and 1 is RGB, both at 8 bits per colour.
  w.OpenUi("ColorModel", "Color Mode", "PickOne", 10, model.color ? "RGB" : "Gray");
  w.Choice("ColorModel", "Gray", "Grayscale", "<</cupsColorOrder 0/cupsColorSpace 0/cupsBitsPerColor 8>>setpagedevice");
  if (model.color) {
    w.Choice("ColorModel", "RGB", "Color", "<</cupsColorOrder 0/cupsColorSpace 1/cupsBitsPerColor 8>>setpagedevice");
  }
  w.CloseUi("ColorModel");
  // The default keyword is built the same way as the choices: 600 gives "600dpi" with HWResolution
  // [600 600]. It names a choice only when defaultResolution is in the list.
  w.OpenUi("Resolution", "Resolution", "PickOne", 20, std::to_string(model.defaultResolution) + "dpi");
  for (int dpi : model.resolutions) {
    const std::string value = std::to_string(dpi);
    w.Choice("Resolution", value + "dpi", value + " dpi",
             "<</HWResolution[" + value + " " + value + "]>>setpagedevice");
  }
  w.CloseUi("Resolution");
  w.Line("*CloseGroup: General");

  // Choices an installed option must allow.
  if (model.duplexIsOption) {
    // Without the duplex unit, both two-sided choices are ruled out; "None" stays open.
    w.Constraint("*OptionDuplex False", "*Duplex DuplexNoTumble");
    w.Constraint("*OptionDuplex False", "*Duplex DuplexTumble");
  }
  for (const PpdChoice& source : model.sources) {
    // Tray constraints are written only when trays can be installed, so OptionTrays exists.
    if (model.optionalTrays == 0) break;
    // Every OptionTrays choice below the number the source needs is set against it. If a source
    // needs 2 trays on a model taking 3, None and Trays1 are ruled out. If it needs 3 on a model
    // taking 2, the bound writes None, Trays1 and Trays2, so that slot can never be chosen.
    for (int installed = 0; installed < source.optionalTraysNeeded && installed <= model.optionalTrays; ++installed) {
      w.Constraint(std::string("*OptionTrays ") + TraysChoice(installed), "*InputSlot " + source.keyword);
    }
  }

  // Bins and finishing the finisher must be installed for, or absent for.
  for (const PpdChoice& bin : model.outputBins) {
    // Bins that need the finisher are ruled out while it is absent. Bins for use without it are
    // constrained only when the model has a finisher, since only then does OptionFinisher exist.
    if (bin.needsFinisher) w.Constraint("*OptionFinisher False", "*OutputBin " + bin.keyword);
    if (bin.withoutFinisher && model.finisher) w.Constraint("*OptionFinisher True", "*OutputBin " + bin.keyword);
  }
  for (const PpdChoice& finishing : model.finishing) {
    if (finishing.needsFinisher) w.Constraint("*OptionFinisher False", "*Finishing " + finishing.keyword);
    for (const PpdChoice& bin : model.outputBins) {
      // Finishing that works without the finisher needs no bin constraints.
      if (!finishing.needsFinisher) break;
      // Bin codes 17 and 18 are matched with bits 0 and 1 of finisherTrays. With finisherTrays
      // 0x2, only bin 18 stays open; bin 17 and every bin of any other code are ruled out for this
      // finishing.
      const bool takes =
          (bin.code == 17 && (finishing.finisherTrays & 0x1)) || (bin.code == 18 && (finishing.finisherTrays & 0x2));
      if (!takes) w.Constraint("*Finishing " + finishing.keyword, "*OutputBin " + bin.keyword);
    }
    // Punching along the left edge binds on the long edge, along the top on the short edge.
    if (!model.duplex) continue;
    if (finishing.keyword == "PunchLeft" || finishing.keyword == "StaplePunchLeft") {
      w.Constraint("*Finishing " + finishing.keyword, "*Duplex DuplexTumble");
    } else if (finishing.keyword == "PunchTop") {
      w.Constraint("*Finishing " + finishing.keyword, "*Duplex DuplexNoTumble");
    }
  }

  // The font lines and the end comment close the file.
  w.Line("*DefaultFont: Courier");
  w.Line("*Font Courier: Standard \"(002.004S)\" Standard ROM");
  w.Line("*% End of " + model.name);
  return w.text;
}

}  // namespace vdrx::cups
