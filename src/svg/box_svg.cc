/*
 * Draws one box as SVG text: sizes counted in characters and lines become pixels, then the frame,
 * the separators and the three texts are placed at fixed offsets from the box's corner. The frame
 * comes first because later SVG elements paint over earlier ones, and its white fill would hide
 * the texts.
 */
#include "svg/box_svg.h"

#include <string_view>

#include "output/number_text.h"
#include "output/text_lines.h"
#include "output/xml_text.h"

namespace protodiag {

namespace {

void append_separator(int64_t x1, int64_t x2, int64_t y, STRING& out) {
  out.append("<line x1=\"");
  append_in(x1, out);
  out.append("\" y1=\"");
  append_in(y, out);
  out.append("\" x2=\"");
  append_in(x2, out);
  out.append("\" y2=\"");
  append_in(y, out);
  out.append("\" stroke=\"black\"/>\n");
}

}  // namespace

void append_text(STRING& text, int64_t x, int64_t y, int64_t font_size, STRING& out) {
  trim_spaces(text);
  TextLines lines(text);
  std::string_view line;
  while (lines.next(&line)) {
    out.append("<text x=\"");
    append_in(x, out);
    out.append("\" y=\"");
    append_in(y, out);
    out.append("\" fill=\"black\" font-size=\"");
    append_in(font_size, out);
    out.append("\">");
    append_xml_text(line, out);
    out.append("</text>\n");
    // y is this function's own copy, so the step to the next baseline does not reach the caller.
    y += 12;
  }
}

STRING get_text(STRING& text, int64_t x, int64_t y, int64_t font_size) {
  STRING out;
  append_text(text, x, y, font_size, out);
  return out;
}

void append_rectangle(FORME_RECTANGLE& box, STRING& out) {
  const int64_t x = box.x;
  const int64_t y = box.y;
  // A box of 20 characters by 6 lines becomes 140 by 72 pixels.
  const int64_t width = kPixelsPerChar * box.largeur;
  const int64_t height = kPixelsPerLine * box.hauteur;
  FICHIER& fichier = *box.fichier;
  // The offsets below fill the kFrameLines lines around the slots.
  const int64_t attributes_height = kPixelsPerLine * fichier.attributs.nb_lignes;

  out.append("<rect width=\"");
  append_in(width, out);
  out.append("\" height=\"");
  append_in(height, out);
  out.append("\" x=\"");
  append_in(x, out);
  out.append("\" y=\"");
  append_in(y, out);
  out.append("\" fill=\"white\" stroke=\"black\" stroke-width=\"2\"/>\n");
  append_separator(x, x + width, y + 30, out);

  // The added line end is needed, since text after the last one gives no element. The copy also
  // keeps the trimming away from fichier.nom.
  STRING name = fichier.nom + "\n";
  append_text(name, x + 10, y + 20, 12, out);
  append_text(fichier.attributs.texte, x + 10, y + 50, 10, out);
  // With two attribute lines, attributes_height is 24: their baselines are y + 50 and y + 62, this
  // separator is at y + 79 and the methods start at y + 99.
  append_separator(x, x + width, y + 55 + attributes_height, out);
  append_text(fichier.methodes.texte, x + 10, y + 75 + attributes_height, 10, out);
}

STRING get_rectangle(FORME_RECTANGLE& box) {
  STRING out;
  append_rectangle(box, out);
  return out;
}

}  // namespace protodiag
