// Writing a model's PPD: the header naming the model and the filter, the installable options
// with the job choices they rule out, and one group per job choice. Sizes are in points.
#include "host/cups/ppd_writer.h"

#include <cctype>
#include <cstdio>

namespace vdrx::cups {
namespace {

std::string Format(const char* format, double a, double b) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

std::string Points(double a, double b) { return Format("%.2f %.2f", a, b); }

// The 8.3 file name older hosts use: VDRX and the last four letters or digits of the name.
std::string PcFileName(const std::string& modelName) {
  std::string tail;
  for (char c : modelName) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      tail += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (tail.size() > 4) tail = tail.substr(tail.size() - 4);
  return "VDRX" + tail + ".PPD";
}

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
    Line("*" + keyword + " " + choice + "/" + label + ": \"" + code + "\"");
  }
  void CloseUi(const std::string& keyword) { Line("*CloseUI: *" + keyword); }
  // A pair of constraints, one each way.
  void Constraint(const std::string& a, const std::string& b) {
    Line("*UIConstraints: " + a + " " + b);
    Line("*UIConstraints: " + b + " " + a);
  }
};

const char* TraysChoice(int trays) {
  static const char* const kChoices[] = {"None", "Trays1", "Trays2", "Trays3", "Trays4"};
  return kChoices[trays < 0 ? 0 : trays > 4 ? 4 : trays];
}

}  // namespace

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
  w.Line(std::string("*cupsFilter2: \"application/vnd.cups-raster application/vnd.vdrx-rastix 0 ") + kFilterName +
         "\"");

  // Installable options first: the job choices below depend on them.
  const bool anyOption = model.duplexIsOption || model.optionalTrays > 0 || model.finisher;
  if (anyOption) {
    w.Line("*OpenGroup: InstallableOptions/Installed Options");
    if (model.optionalTrays > 0) {
      w.OpenUi("OptionTrays", "Optional Trays", "PickOne", 10, "None");
      w.Choice("OptionTrays", "None", "Not Installed", "");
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
      w.OpenUi("OptionFinisher", "Finisher", "Boolean", 10, "True");
      w.Choice("OptionFinisher", "True", "Installed", "");
      w.Choice("OptionFinisher", "False", "Not Installed", "");
      w.CloseUi("OptionFinisher");
    }
    w.Line("*CloseGroup: InstallableOptions");
  }

  w.Line("*OpenGroup: General/General");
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
    w.Line("*ImageableArea " + paper.keyword + "/" + paper.text + ": \"" + Points(paper.left, paper.bottom) + " " +
           Points(paper.right, paper.top) + "\"");
  }
  w.Line("*DefaultPaperDimension: " + model.defaultPaper);
  for (const PpdPaper& paper : model.papers) {
    w.Line("*PaperDimension " + paper.keyword + "/" + paper.text + ": \"" + Points(paper.width, paper.length) + "\"");
  }

  if (!model.sources.empty()) {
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
  w.OpenUi("ColorModel", "Color Mode", "PickOne", 10, model.color ? "RGB" : "Gray");
  w.Choice("ColorModel", "Gray", "Grayscale", "<</cupsColorOrder 0/cupsColorSpace 0/cupsBitsPerColor 8>>setpagedevice");
  if (model.color) {
    w.Choice("ColorModel", "RGB", "Color", "<</cupsColorOrder 0/cupsColorSpace 1/cupsBitsPerColor 8>>setpagedevice");
  }
  w.CloseUi("ColorModel");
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
    w.Constraint("*OptionDuplex False", "*Duplex DuplexNoTumble");
    w.Constraint("*OptionDuplex False", "*Duplex DuplexTumble");
  }
  for (const PpdChoice& source : model.sources) {
    if (model.optionalTrays == 0) break;
    for (int installed = 0; installed < source.optionalTraysNeeded && installed <= model.optionalTrays; ++installed) {
      w.Constraint(std::string("*OptionTrays ") + TraysChoice(installed), "*InputSlot " + source.keyword);
    }
  }

  w.Line("*DefaultFont: Courier");
  w.Line("*Font Courier: Standard \"(002.004S)\" Standard ROM");
  w.Line("*% End of " + model.name);
  return w.text;
}

}  // namespace vdrx::cups
