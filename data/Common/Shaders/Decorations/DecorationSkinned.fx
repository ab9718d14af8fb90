// DecorationSkinned: DecorationColor for skinned decorations; the skinned technique moves each
// vertex by its bones.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 WhiteColor <string UIName = "WhiteColor";> = {1, 1, 1, 1};
float4 BlackColor <string UIName = "BlackColor";> = {0, 0, 0, 1};
float PausedFlash : FLOATBYNAME_PausedFlash = 0;
float4 PausedFlashColor : FLOATFOURBYNAME_PausedFlashColor = {0, 0, 0, 0};
float4x4 BoneTable[32];
struct VSIn { float4 Pos : POSITION; float4 Color : COLOR0; };
struct VSSkinIn { float4 Pos : POSITION; float4 Color : COLOR0; float4 Indices : BLENDINDICES; float3 Weights : BLENDWEIGHT; };
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; };
float4 Mixed(float4 c) { return float4(lerp(BlackColor.rgb, WhiteColor.rgb, c.r), c.a); }
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos.xyz, 1), WorldViewProj);
  o.Color = Mixed(i.Color);
  return o;
}
VSOut VSSkinned(VSSkinIn i) {
  VSOut o;
  float4 p = float4(i.Pos.xyz, 1);
  float last = 1 - i.Weights.x - i.Weights.y - i.Weights.z;
  float4 r = mul(p, BoneTable[(int)i.Indices.x]) * i.Weights.x + mul(p, BoneTable[(int)i.Indices.y]) * i.Weights.y
           + mul(p, BoneTable[(int)i.Indices.z]) * i.Weights.z + mul(p, BoneTable[(int)i.Indices.w]) * last;
  o.Pos = mul(float4(r.xyz, 1), WorldViewProj);
  o.Color = Mixed(i.Color);
  return o;
}
float4 PS(float4 c : COLOR0) : COLOR0 { return c; }
float4 Paused(float4 c) { return float4(lerp(c.rgb, PausedFlashColor.rgb, PausedFlash), c.a); }
float4 PSPaused(float4 c : COLOR0) : COLOR0 { return Paused(c); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; } }
technique DefaultTechniqueSkinned { pass P0 { VertexShader = compile vs_3_0 VSSkinned(); PixelShader = compile ps_3_0 PS(); CullMode = None; } }
technique PausedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSPaused(); CullMode = None; } }
technique PausedTechniqueSkinned { pass P0 { VertexShader = compile vs_3_0 VSSkinned(); PixelShader = compile ps_3_0 PSPaused(); CullMode = None; } }
