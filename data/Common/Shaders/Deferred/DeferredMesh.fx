// DeferredMesh: the render pipeline's default mesh shader. Writes the G-buffer: surface colour,
// world-space normal and world position (w = 1 marks a lit surface).
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4x4 World : WORLD;
struct VSIn { float3 Pos : POSITION; float3 Normal : NORMAL; };
struct VSOut { float4 Pos : POSITION; float3 Normal : TEXCOORD0; float3 WorldPos : TEXCOORD1; float2 Depth : TEXCOORD2; };
struct GBuffer { float4 Albedo : COLOR0; float4 Normal : COLOR1; float4 Position : COLOR2; };
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos, 1), WorldViewProj);
  o.Normal = mul(float4(i.Normal, 0), World).xyz;
  o.WorldPos = mul(float4(i.Pos, 1), World).xyz;
  o.Depth = o.Pos.zw;
  return o;
}
GBuffer PS(float3 n : TEXCOORD0, float3 p : TEXCOORD1) {
  GBuffer g;
  // A light checker on large horizontal faces, plain grey elsewhere.
  float3 N = normalize(n);
  float checker = (abs(N.y) > 0.9 && (frac(floor(p.x) * 0.5 + floor(p.z) * 0.5) > 0.25)) ? 0.62 : 0.8;
  g.Albedo = float4(checker, checker, checker, 1);
  g.Normal = float4(N, 1);
  g.Position = float4(p, 1);
  return g;
}
float4 DepthPS(float3 p : TEXCOORD1, float2 depth : TEXCOORD2) : COLOR0 { return float4(p, depth.x / depth.y); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = CCW; AlphaBlendEnable = false; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; } }
technique DepthAndWorldPosWrite { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 DepthPS(); CullMode = CCW; AlphaBlendEnable = false; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; } }
