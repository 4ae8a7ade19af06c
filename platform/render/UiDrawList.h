#pragma once
// What the UI hands the renderer each frame: screen-space triangles in draw order, grouped into commands
// that share one texture and one clip rectangle. The renderer owns this format so that it knows nothing of
// the UI: the UI module rebuilds its list in its Render step (before the renderer's, which draws it over the
// 3D scene) and hands it over with RenderModule::SetUiDrawList.
//
// Conventions for the renderer:
// - Positions are window pixels with the origin at the bottom-left corner (y up), as glViewport/glScissor
//   count them; the list was built for screenWidth x screenHeight.
// - Colours and textures are straight (not premultiplied) alpha: blend with SRC_ALPHA, ONE_MINUS_SRC_ALPHA.
//   The fragment colour is texture(uv) * vertex colour. Texture rows run top-down (Texture.h), and uv (0, 0)
//   is the top-left texel, so uvs can be used as they are.
// - A null texture means untextured: sample white (Texture::White()). The UI draws untextured quads with a
//   font atlas's white texel where that saves a command, so most lists need few commands.
// - Sample UI textures bilinear with clamped edges, no mipmaps needed.
// - clip.enabled: draw only inside the rectangle (glScissor); otherwise the whole window.
// - Indices are 32-bit and index into `vertices` from 0 (not relative to the command).
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace sky {

class Texture;

struct UiVertex {
    Vec2 position;  // window pixels, origin bottom-left
    Vec2 uv;        // texture coordinates, (0, 0) top-left of the texture
    Color color;    // straight-alpha tint, 0..1
};

struct UiClipRect {
    float x = 0, y = 0;           // bottom-left corner, window pixels
    float width = 0, height = 0;  // pixels
    bool enabled = false;         // false: no clipping
    bool operator==(const UiClipRect&) const = default;
};

struct UiDrawCommand {
    const Texture* texture = nullptr;  // null: plain white; owned by the UI (sprites, font atlases)
    UiClipRect clip;
    uint32_t firstIndex = 0;  // into UiDrawList::indices
    uint32_t indexCount = 0;  // a multiple of 3
};

class UiDrawList {
public:
    int screenWidth = 0;  // pixels the list was laid out for
    int screenHeight = 0;
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;  // in draw order, back to front

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        whiteTexels_.clear();
    }
    bool empty() const { return commands.empty(); }

    // A quad from four corners in order bottom-left, bottom-right, top-right, top-left with their uvs.
    // Merges into the previous command when the texture and clip match.
    void AddQuad(const Texture* texture, const UiClipRect& clip, const Vec2 (&corners)[4], const Vec2 (&uvs)[4],
                 const Color& color) {
        const uint32_t base = uint32_t(vertices.size());
        for (int i = 0; i < 4; ++i)
            vertices.push_back({corners[i], uvs[i], color});
        Command(texture, clip);
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(base + i);
        commands.back().indexCount += 6;
    }

    // Tells the list that `texture` holds an opaque white texel at `uv` (a font atlas does), so untextured
    // quads next to its quads can sample it and share their draw command.
    void NoteWhiteTexel(const Texture* texture, Vec2 uv) {
        for (auto& w : whiteTexels_)
            if (w.first == texture) {
                w.second = uv;
                return;
            }
        whiteTexels_.push_back({texture, uv});
    }

private:
    const Vec2* WhiteTexel(const Texture* texture) const {
        for (auto& w : whiteTexels_)
            if (w.first == texture) return &w.second;
        return nullptr;
    }

    // Starts a command for the quad whose four vertices were just added, or merges it into the last one.
    void Command(const Texture* texture, const UiClipRect& clip) {
        if (!commands.empty() && commands.back().clip == clip) {
            UiDrawCommand& last = commands.back();
            if (last.texture == texture) return;
            // An untextured quad after textured ones: draw it with their white texel.
            if (!texture) {
                if (const Vec2* white = WhiteTexel(last.texture)) {
                    for (size_t i = vertices.size() - 4; i < vertices.size(); ++i)
                        vertices[i].uv = *white;
                    return;
                }
            } else if (!last.texture) {
                // Textured quads after untextured ones: those take the texture's white texel.
                if (const Vec2* white = WhiteTexel(texture)) {
                    for (size_t i = lastFirstVertex_; i < vertices.size() - 4; ++i)
                        vertices[i].uv = *white;
                    last.texture = texture;
                    return;
                }
            }
        }
        lastFirstVertex_ = uint32_t(vertices.size() - 4);
        commands.push_back({texture, clip, uint32_t(indices.size()), 0});
    }

    std::vector<std::pair<const Texture*, Vec2>> whiteTexels_;
    uint32_t lastFirstVertex_ = 0;  // first vertex of the last command
};

}  // namespace sky
