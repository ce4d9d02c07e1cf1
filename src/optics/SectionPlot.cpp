#include "optics/SectionPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "text/NumberText.h"

namespace {

constexpr int kSamples = 48;
constexpr double kWidth = 960.0;
constexpr double kMaxHeight = 640.0;
constexpr double kMargin = 40.0;
constexpr double kCaptionSpace = 56.0;

struct Point {
    double z = 0.0, y = 0.0;
};

bool Finite(const Point& p) { return std::isfinite(p.z) && std::isfinite(p.y); }

double Sag(const OpticalLens& lens, int k, double y)
{
    const OpticalSurface& s = lens.m_surfaces[k];
    double v = 0.0;
    if (static_cast<std::size_t>(k) < lens.m_sags.size() && lens.m_sags[k]) {
        v = lens.m_sags[k](y);
    } else if (s.m_radius != 0.0) {
        const double c = 1.0 / s.m_radius, root = 1.0 - c * c * y * y;
        v = root >= 0.0 ? c * y * y / (1.0 + std::sqrt(root)) : 0.0;
    }
    return std::isfinite(v) ? v : 0.0;
}

// A point of the surface's YZ section, in global coordinates.
Point OnSurface(const TransformMatrix& m, double y, double sag)
{
    return {m.Element(2, 1) * y + m.Element(2, 2) * sag + m.Element(2, 3),
            m.Element(1, 1) * y + m.Element(1, 2) * sag + m.Element(1, 3)};
}

Point Direction(const TransformMatrix& m, double dy, double dz)
{
    return {m.Element(2, 1) * dy + m.Element(2, 2) * dz, m.Element(1, 1) * dy + m.Element(1, 2) * dz};
}

std::string Number(double v)
{
    return MessageNumber(v, 2);
}

std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
        }
    }
    return out;
}

// The largest of 1, 2 and 5 times a power of ten not above x.
double RoundDown125(double x)
{
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    for (double m : {5.0, 2.0, 1.0})
        if (m * p <= x) return m * p;
    return p;
}

const char* UnitName(char letter)
{
    switch (letter) {
    case 'C': return "cm";
    case 'I': return "in";
    default: return "mm";
    }
}

class Canvas {
public:
    void Fit(const std::vector<Point>& points)
    {
        for (const Point& p : points) {
            if (!Finite(p)) continue;
            m_zMin = std::min(m_zMin, p.z);
            m_zMax = std::max(m_zMax, p.z);
            m_yMin = std::min(m_yMin, p.y);
            m_yMax = std::max(m_yMax, p.y);
        }
        if (m_zMin > m_zMax) m_zMin = m_zMax = m_yMin = m_yMax = 0.0;
        const double span = std::max({m_zMax - m_zMin, m_yMax - m_yMin, 1e-9});
        // A flat drawing still gets some height.
        const double dz = std::max(m_zMax - m_zMin, span * 0.05), dy = std::max(m_yMax - m_yMin, span * 0.05);
        m_scale = std::min((kWidth - 2 * kMargin) / dz, (kMaxHeight - 2 * kMargin) / dy);
        m_height = dy * m_scale + 2 * kMargin + kCaptionSpace;
        m_zCentre = 0.5 * (m_zMin + m_zMax);
        m_yCentre = 0.5 * (m_yMin + m_yMax);
    }
    double X(const Point& p) const { return kWidth / 2 + (p.z - m_zCentre) * m_scale; }
    double Y(const Point& p) const { return (m_height - kCaptionSpace) / 2 - (p.y - m_yCentre) * m_scale; }
    double Scale() const { return m_scale; }
    double Height() const { return m_height; }
    double Span() const { return m_zMax - m_zMin; }

    SectionDrawing::Line Polyline(const std::vector<Point>& points, SectionDrawing::Stroke stroke) const
    {
        SectionDrawing::Line line{stroke, {}};
        for (const Point& p : points)
            if (Finite(p)) line.m_points.push_back({X(p), Y(p)});
        return line;
    }

private:
    double m_zMin = 1e300, m_zMax = -1e300, m_yMin = 1e300, m_yMax = -1e300;
    double m_scale = 1.0, m_height = kMaxHeight, m_zCentre = 0.0, m_yCentre = 0.0;
};

Point Plus(const Point& a, const Point& b, double k) { return {a.z + k * b.z, a.y + k * b.y}; }
double Dot(const Point& a, const Point& b) { return a.z * b.z + a.y * b.y; }

// A paraxial ray followed through the surfaces as they are placed: it meets
// each surface's tangent plane where it really crosses it and turns there by
// the surface's paraxial power, so that decentred and tilted surfaces (and
// folds) bend the drawn path as the INR file places them. Starts at the
// object point (first 0) or on surface 1 (first 1).
std::vector<Point> FollowRay(const OpticalLens& lens, const std::vector<TransformMatrix>& at, const ParaxialTrace& t,
                             int first, double y0, double y1, double u0)
{
    std::vector<Point> points;
    const int last = static_cast<int>(lens.m_surfaces.size()) - 1;
    const double dz0 = t.m_index[0] < 0.0 ? -1.0 : 1.0;
    Point d = Direction(at[first], u0 * dz0, dz0);
    Point p = first == 0 ? OnSurface(at[first], y0, 0.0) : OnSurface(at[first], y1, 0.0);
    if (first == 0) points.push_back(p);
    for (int k = 1; k <= last; ++k) {
        const Point o = OnSurface(at[k], 0.0, 0.0), ey = Direction(at[k], 1.0, 0.0), ez = Direction(at[k], 0.0, 1.0);
        // p + a d = o + h ey
        const double det = -d.z * ey.y + ey.z * d.y;
        if (std::fabs(det) < 1e-12) break;
        const Point rhs{o.z - p.z, o.y - p.y};
        const double h = (d.z * rhs.y - d.y * rhs.z) / det;
        if (!std::isfinite(h)) break;
        points.push_back(OnSurface(at[k], h, Sag(lens, k, h)));
        if (k == last) break;
        const double dzl = Dot(d, ez), dyl = Dot(d, ey);
        if (std::fabs(dzl) < 1e-12) break;
        const double nu = t.m_index[k - 1] * dyl / dzl - h * t.m_power[k];
        const double dz = t.m_index[k] < 0.0 ? -1.0 : 1.0;
        const Point turned = Plus(Point{dz * ez.z, dz * ez.y}, ey, dz * nu / t.m_index[k]);
        const double length = std::hypot(turned.z, turned.y);
        if (!(length > 0.0) || !std::isfinite(length)) break;
        d = {turned.z / length, turned.y / length};
        p = Plus(o, ey, h);
    }
    return points;
}

// A lens whose surfaces were never placed is laid out along the axis, as
// far objects are: surface 1 at the origin.
std::vector<TransformMatrix> Placements(const OpticalLens& lens)
{
    const std::size_t n = lens.m_surfaces.size();
    if (lens.m_placements.size() == n)
        for (const TransformMatrix& m : lens.m_placements)
            if (!m.IsIdentity()) return lens.m_placements;
    std::vector<TransformMatrix> placed(n);
    double z = 0.0;
    for (std::size_t k = 1; k < n; ++k) {
        const double t = lens.m_surfaces[k - 1].m_thickness;
        if (k > 1 && std::isfinite(t)) z += t;
        placed[k] = TransformMatrix::Translation(0.0, 0.0, z);
    }
    const double t0 = n == 0 ? 0.0 : lens.m_surfaces[0].m_thickness;
    if (n != 0 && std::isfinite(t0) && std::fabs(t0) < kInfiniteObjectDistance)
        placed[0] = TransformMatrix::Translation(0.0, 0.0, -t0);
    return placed;
}

}  // namespace

SectionDrawing SectionModel(const OpticalLens& lens, const ParaxialTrace& trace, const std::string& caption)
{
    const std::vector<TransformMatrix> at = Placements(lens);
    const int last = static_cast<int>(lens.m_surfaces.size()) - 1;
    const bool traced = trace.m_ok && static_cast<int>(trace.m_yMarginal.size()) == last + 1 &&
                        static_cast<int>(trace.m_power.size()) == last + 1 &&
                        static_cast<int>(trace.m_index.size()) == last + 1;
    const bool objectShown = last >= 1 && std::fabs(lens.m_surfaces[0].m_thickness) < kInfiniteObjectDistance &&
                             traced && std::isfinite(trace.m_yMarginal[0]);

    // Profiles over the modelled semi-aperture (the beam's when there is none).
    std::vector<std::vector<Point>> profiles(std::max(last + 1, 0));
    std::vector<double> semis(std::max(last + 1, 0), 0.0), centres(std::max(last + 1, 0), 0.0);
    std::vector<Point> all;
    for (int k = objectShown ? 0 : 1; k <= last; ++k) {
        const OpticalSurface& s = lens.m_surfaces[k];
        double semi = s.m_semiAperture;
        if (!(semi > 0.0) && traced) semi = trace.BeamSemiAperture(k);
        if (!(semi > 0.0) || !std::isfinite(semi)) semi = 1.0;
        semis[k] = semi;
        // Where the INR file puts the aperture: ADY moves it off the vertex.
        const double centre = s.m_semiAperture > 0.0 && std::isfinite(s.m_apertureCentre) ? s.m_apertureCentre : 0.0;
        centres[k] = centre;
        for (int i = 0; i <= kSamples; ++i) {
            const double y = centre - semi + 2.0 * semi * i / kSamples;
            profiles[k].push_back(OnSurface(at[k], y, Sag(lens, k, y)));
        }
        all.insert(all.end(), profiles[k].begin(), profiles[k].end());
    }

    // Rays: surface points from surface 1 (or the object) to the image.
    std::vector<std::vector<Point>> rays;
    if (traced) {
        for (int which = 0; which < 3; ++which) {
            const std::vector<double>& y = which == 2 ? trace.m_yChief : trace.m_yMarginal;
            const std::vector<double>& u = which == 2 ? trace.m_uChief : trace.m_uMarginal;
            const double sign = which == 1 ? -1.0 : 1.0;
            rays.push_back(FollowRay(lens, at, trace, objectShown ? 0 : 1, sign * y[0], sign * y[1], sign * u[0]));
        }
        for (const auto& ray : rays) all.insert(all.end(), ray.begin(), ray.end());
    }

    Canvas canvas;
    canvas.Fit(all);
    if (traced && !objectShown && last >= 1) {
        // The rays come in from the left over a quarter of the drawing.
        const double lead = 0.25 * std::max(canvas.Span(), 1e-9);
        for (int which = 0; which < 3; ++which) {
            const std::vector<double>& u = which == 2 ? trace.m_uChief : trace.m_uMarginal;
            const double sign = which == 1 ? -1.0 : 1.0;
            const Point d = Direction(at[1], sign * u[0], 1.0);
            const double length = std::hypot(d.z, d.y);
            if (!(length > 0.0) || !std::isfinite(length)) continue;
            if (rays[which].empty()) continue;
            const Point start = rays[which].front();
            rays[which].insert(rays[which].begin(),
                               Point{start.z - lead * d.z / length, start.y - lead * d.y / length});
            all.push_back(rays[which].front());
        }
        canvas.Fit(all);
    }

    SectionDrawing out;
    out.m_width = kWidth;
    out.m_height = canvas.Height();
    out.m_captionTop = canvas.Height() - kCaptionSpace;
    const auto add = [&out](SectionDrawing::Line line) {
        if (!line.m_points.empty()) out.m_lines.push_back(std::move(line));
    };
    using Stroke = SectionDrawing::Stroke;

    // Optical axis of the first surface.
    if (last >= 1) {
        const Point o = OnSurface(at[1], 0.0, 0.0), d = Direction(at[1], 0.0, 1.0);
        const double reach = 2.0 * kWidth / canvas.Scale();
        add(canvas.Polyline({{o.z - reach * d.z, o.y - reach * d.y}, {o.z + reach * d.z, o.y + reach * d.y}},
                            Stroke::kAxis));
    }

    // Element edges: the ends of two faces with glass between them.
    for (int k = 1; k + 1 < last; ++k) {
        const bool glass = k < static_cast<int>(trace.m_index.size()) ? std::fabs(trace.m_index[k]) != 1.0
                                                                       : lens.m_surfaces[k].m_medium != "AIR";
        if (!glass || lens.m_surfaces[k].m_mirror || profiles[k].empty() || profiles[k + 1].empty()) continue;
        // A cylinder at the larger semi-aperture, then a flat bevel in to the
        // edge of the smaller face, as the INR file builds them.
        for (const double side : {-1.0, 1.0}) {
            const double a = centres[k] + side * semis[k], b = centres[k + 1] + side * semis[k + 1];
            const Point pa = side < 0 ? profiles[k].front() : profiles[k].back();
            const Point pb = side < 0 ? profiles[k + 1].front() : profiles[k + 1].back();
            const Point corner = side * a >= side * b ? OnSurface(at[k + 1], a, Sag(lens, k + 1, b))
                                                              : OnSurface(at[k], b, Sag(lens, k, a));
            add(canvas.Polyline({pa, corner, pb}, Stroke::kEdge));
        }
    }

    for (int k = objectShown ? 0 : 1; k <= last; ++k) {
        const OpticalSurface& s = lens.m_surfaces[k];
        const bool mirror = s.m_mirror && k > 0 && k < last;
        add(canvas.Polyline(profiles[k], mirror                      ? Stroke::kMirror
                                         : (k == last || k == 0) ? Stroke::kImage
                                                                 : Stroke::kSurface));
        if (!mirror) continue;
        // Hatching on the back: the side the light does not come from.
        const double before = k - 1 < static_cast<int>(trace.m_index.size()) ? trace.m_index[k - 1] : 1.0;
        const double back = before < 0.0 ? -1.0 : 1.0;
        const double tick = 6.0 / canvas.Scale();
        for (int i = 0; i <= kSamples; i += 4) {
            const Point p = profiles[k][i];
            const Point d = Direction(at[k], -tick * 0.6, back * tick);
            add(canvas.Polyline({p, {p.z + d.z, p.y + d.y}}, Stroke::kHatch));
        }
    }

    if (traced) {
        add(canvas.Polyline(rays[0], Stroke::kMarginal));
        add(canvas.Polyline(rays[1], Stroke::kMarginal));
        add(canvas.Polyline(rays[2], Stroke::kChief));
    }

    // Scale bar and caption.
    const double bar = RoundDown125(std::max(canvas.Span(), 1e-6) * 0.2);
    const double barY = canvas.Height() - kCaptionSpace + 18.0;
    char barLabel[64];
    std::snprintf(barLabel, sizeof barLabel, "%g %s", bar, UnitName(lens.m_unitLetter));
    out.m_lines.push_back({Stroke::kBar, {{kMargin, barY}, {kMargin + bar * canvas.Scale(), barY}}});
    out.m_scaleLabel = {kMargin + bar * canvas.Scale() + 8.0, barY + 4.0, barLabel};
    const std::string legend = traced ? "red: marginal ray, green: chief ray (paraxial)"
                                      : "Cannot trace the lens: " + trace.m_reason;
    out.m_caption = {kMargin, barY + 26.0, caption + " - " + legend};
    return out;
}

namespace {

std::string StrokeColour(const SectionStroke& style)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", style.m_rgb);
    // The short form where it says the same, as the style sheet always had it.
    if (text[1] == text[2] && text[3] == text[4] && text[5] == text[6]) return {'#', text[1], text[3], text[5]};
    return text;
}

}  // namespace

const SectionStroke& StrokeStyle(SectionDrawing::Stroke stroke)
{
    // In the order of the strokes.
    static const SectionStroke kStyles[] = {
        {"surface", 0x222222, 1.5, nullptr, true}, {"mirror", 0x1f3f8f, 2.5, nullptr, true},
        {"hatch", 0x1f3f8f, 1.0, nullptr, false},    {"edge", 0x222222, 1.0, nullptr, true},
        {"image", 0x888888, 1.0, "4 3", true},     {"marginal", 0xd62728, 1.0, nullptr, true},
        {"chief", 0x2ca02c, 1.0, nullptr, true},   {"axis", 0xbbbbbb, 0.5, "8 4", false},
        {"bar", 0x000000, 2.0, nullptr, false},
    };
    static_assert(std::size(kStyles) == std::size(kAllStrokes));
    return kStyles[static_cast<int>(stroke)];
}

std::string SectionSvg(const SectionDrawing& drawing)
{
    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(drawing.m_width) + "\" height=\"" +
           Number(drawing.m_height) + "\" viewBox=\"0 0 " + Number(drawing.m_width) + " " + Number(drawing.m_height) +
           "\">\n";
    svg += "<style>\n";
    for (const SectionDrawing::Stroke stroke : kAllStrokes) {
        const SectionStroke& style = StrokeStyle(stroke);
        char width[16];
        std::snprintf(width, sizeof width, "%g", style.m_width);
        svg += std::string("  .") + style.m_name + " { " + (style.m_fillNone ? "fill: none; " : "") +
               "stroke: " + StrokeColour(style) + "; stroke-width: " + width + ";" +
               (style.m_dash ? std::string(" stroke-dasharray: ") + style.m_dash + ";" : std::string()) + " }\n";
    }
    svg += "  text { font-family: sans-serif; font-size: 13px; fill: #000; }\n"
           "</style>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    for (const SectionDrawing::Line& line : drawing.m_lines) {
        if (line.m_stroke == SectionDrawing::Stroke::kBar && line.m_points.size() == 2) {
            svg += "<line class=\"bar\" x1=\"" + Number(line.m_points[0][0]) + "\" y1=\"" + Number(line.m_points[0][1]) +
                   "\" x2=\"" + Number(line.m_points[1][0]) + "\" y2=\"" + Number(line.m_points[1][1]) + "\"/>\n";
            continue;
        }
        svg += "<polyline class=\"" + std::string(StrokeStyle(line.m_stroke).m_name) + "\" points=\"";
        for (std::size_t i = 0; i < line.m_points.size(); ++i) {
            if (i > 0) svg += ' ';
            svg += Number(line.m_points[i][0]);
            svg += ',';
            svg += Number(line.m_points[i][1]);
        }
        svg += "\"/>\n";
    }
    for (const SectionDrawing::Label* label : {&drawing.m_scaleLabel, &drawing.m_caption})
        svg += "<text x=\"" + Number(label->m_x) + "\" y=\"" + Number(label->m_y) + "\">" + Escape(label->m_text) +
               "</text>\n";
    svg += "</svg>\n";
    return svg;
}

std::string DrawSection(const OpticalLens& lens, const ParaxialTrace& trace, const std::string& caption)
{
    return SectionSvg(SectionModel(lens, trace, caption));
}

std::vector<std::array<double, 2>> FollowPlacedRay(const OpticalLens& lens, const ParaxialTrace& trace, double y1,
                                                   double u0)
{
    std::vector<std::array<double, 2>> out;
    const std::size_t n = lens.m_surfaces.size();
    if (n < 3 || trace.m_index.size() != n || trace.m_power.size() != n) return out;
    for (const Point& p : FollowRay(lens, Placements(lens), trace, 1, 0.0, y1, u0)) out.push_back({p.z, p.y});
    return out;
}
