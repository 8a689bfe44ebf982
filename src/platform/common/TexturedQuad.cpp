#include "platform/common/TexturedQuad.h"

#include <utility>

namespace plat::detail {

int DrawTexturedQuad(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src,
                     const SDL_FPoint corners[4], SDL_Color colour, bool flip) {
    int texW = 0, texH = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH) != 0 || texW <= 0 || texH <= 0)
        return -1;
    float u0 = static_cast<float>(src.x) / static_cast<float>(texW);
    float u1 = static_cast<float>(src.x + src.w) / static_cast<float>(texW);
    float v0 = static_cast<float>(src.y) / static_cast<float>(texH);
    float v1 = static_cast<float>(src.y + src.h) / static_cast<float>(texH);
    if (flip) std::swap(u0, u1);
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // Six corners, with the second triangle's copies of the shared diagonal moved by a
    // 1/1024 pixel: the software renderer takes two triangles that exactly share the
    // diagonal of an upright rectangle back to a copy. It places corners on whole pixels, so
    // its picture is the same; a GPU cannot show the difference.
    static const int kCorners[6] = {0, 1, 2, 0, 2, 3};
    SDL_Vertex vertices[6];
    for (int i = 0; i < 6; ++i) vertices[i] = SDL_Vertex{corners[kCorners[i]], colour, uv[kCorners[i]]};
    vertices[3].position.x += 1.0f / 1024.0f;
    vertices[4].position.x += 1.0f / 1024.0f;
    return SDL_RenderGeometry(renderer, texture, vertices, 6, nullptr, 0) == 0 ? 0 : -1;
}

int DrawTexturedRect(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, int x, int y,
                     SDL_Color colour) {
    float left = static_cast<float>(x), top = static_cast<float>(y);
    float right = static_cast<float>(x + src.w), bottom = static_cast<float>(y + src.h);
    const SDL_FPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    return DrawTexturedQuad(renderer, texture, src, corners, colour, false);
}

}  // namespace plat::detail
