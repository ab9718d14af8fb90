// ParticleAdditive: one point sprite per particle, added onto the scene. The point size the
// renderer writes (particle size x texture height) shrinks with the view depth: at a distance equal
// to the projection's vertical scale a sprite covers its point size in pixels. The device bounds
// the result by its point-size range (the emitter's MaximumScale while particles draw).
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4x4 Projection : PROJECTION;
texture Texture;
sampler2D TextureSampler = sampler_state {
  Texture = <Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
struct VSIn { float3 Pos : POSITION; float Size : PSIZE; float4 Color : COLOR0; };
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; float2 UV : TEXCOORD0; float Size : PSIZE; };
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos, 1), WorldViewProj);
  o.Color = i.Color;
  o.UV = float2(0, 0);
  o.Size = i.Size * Projection[1][1] / max(o.Pos.w, 0.0001);
  return o;
}
// The sprite position replaces the texture coordinate while point sprites are on.
float4 PS(float4 c : COLOR0, float2 uv : TEXCOORD0) : COLOR0 { return tex2D(TextureSampler, uv) * c; }
technique Additive { pass P0 {
  VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS();
  CullMode = None; ZWriteEnable = false;
  AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = One;
} }
