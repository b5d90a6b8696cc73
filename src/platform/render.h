// SPDX-License-Identifier: MIT
// What the game draws and how the scene looks: mesh and line renderers, lights, the camera,
// particle effects (particles.h) and the scene-wide look (ambient light, fog, sky, sun).
// Headless runs keep all of it as plain state; a window draws it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/handle.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/texture.h"

namespace ts {

// Base of everything that draws with a material.
class Renderer : public Component {
 public:
  // The material shared with every renderer that was given the same one.
  const MaterialPtr& sharedMaterial() const { return material_; }
  void SetSharedMaterial(MaterialPtr m);
  // This renderer's own material: copied from the shared one on first use, so changing it
  // (a paint job) changes this renderer only.
  Material& material();

  // Drawn as a see-through silhouette wherever other surfaces stand between it and the camera,
  // so the player never loses sight of it (the player's bike behind traffic).
  bool showThroughOccluders = false;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual void Register(bool on) = 0;

 private:
  MaterialPtr material_;
  bool own_material_ = false;
};

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)) {
    SetSharedMaterial(std::move(material));
  }
  const MeshPtr& mesh() const { return mesh_; }
  void SetMesh(MeshPtr m) { mesh_ = std::move(m); }

 protected:
  void Register(bool on) override;

 private:
  MeshPtr mesh_;
};

enum class LineTextureMode {
  Stretch,  // the texture spans the whole line once (times the material's tiling)
  Tile,     // the texture repeats every world unit (times the material's tiling)
};

// A ribbon through points that always faces the camera: beams, lightning, trails.
class LineRenderer : public Renderer {
 public:
  std::vector<Vec3> positions;
  bool useWorldSpace = true;  // otherwise the points are in the object's own space
  double startWidth = 1, endWidth = 1;
  Color startColor = Color::White(), endColor = Color::White();
  LineTextureMode textureMode = LineTextureMode::Stretch;

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int n);
  void SetPosition(int index, const Vec3& p);  // out of range: ignored
  Vec3 GetPosition(int index) const;

 protected:
  void Register(bool on) override;
};

enum class LightType { Directional, Point, Spot };

// A light along its object's forward axis (directional and spot) or around its position.
class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::White();
  double intensity = 1;   // values below 0 light nothing
  double range = 10;      // world units (point and spot)
  double spotAngle = 30;  // full cone, degrees

  void OnEnable() override;
  void OnDisable() override;
};

enum class CameraClear {
  Skybox,      // the scene's sky material, or its sky colour when it has none
  SolidColor,  // the camera's background colour
};

class Camera : public Component {
 public:
  double fieldOfView = 60;  // vertical, degrees
  double nearClipPlane = 0.3, farClipPlane = 1000;
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor = Color::Bytes(49, 77, 121);
  int depth = 0;  // among cameras not tagged "MainCamera", the highest depth draws

  // The camera that draws: the first enabled one tagged "MainCamera", else the enabled one
  // of highest depth; nullptr when there is none.
  static Camera* main();

  // Width over height of the picture the camera draws (the window's, or 16:9 headless).
  double aspect() const;
  // (0, 0) bottom left to (1, 1) top right; z is the distance in front of the camera.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  // Pixels of Screen::width() x Screen::height(), y up from the bottom.
  Vec3 WorldToScreenPoint(const Vec3& world) const;

  void OnEnable() override;
  void OnDisable() override;
};

// The scene's look. A scene load puts every value back to its default.
namespace RenderSettings {

Color ambientLight();
void SetAmbientLight(Color c);
bool fog();
void SetFog(bool on);
Color fogColor();
void SetFogColor(Color c);
// Linear fog from the start distance (no fog) to the end distance (all fog), world units.
double fogStartDistance();
double fogEndDistance();
void SetFogDistances(double start, double end);
// The sky material, or null for a plain sky colour.
SkyMaterialPtr skybox();
void SetSkybox(SkyMaterialPtr sky);
Color skyColor();
void SetSkyColor(Color c);
// The directional light that lights the scene and places the sun disc; when none is set,
// the first enabled directional light.
Light* sun();
void SetSun(Light* light);

}  // namespace RenderSettings

// The game's window.
namespace Screen {

// Drawable size in pixels (1280 x 720 in headless runs).
int width();
int height();
bool fullScreen();
// Takes effect at the next frame of a window run; remembered in headless runs.
void SetFullScreen(bool on);
// The window's size in screen points out of full screen, and the display (0 the first) it
// sits on; like SetFullScreen they take effect at the next frame. A size larger than the
// display's usable area is shrunk to fit, keeping its shape.
void SetWindowSize(int width, int height);
void SetDisplay(int index);
// Displays connected now (1 in headless runs).
int displayCount();
// A short message the window has for the player ("Screenshot saved: NAME"), once; "" when none.
std::string TakeToast();

}  // namespace Screen

}  // namespace ts
